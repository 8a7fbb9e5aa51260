#include "Trovix/ui/ImageSaveObject.h"

#include "Outside/ImageSave/ImageSaveInterface.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComServerTable.h"

namespace qarn::trovix {

bool SaveThroughImageObject(com::ComActivator& activator, const HeldPicture& picture, const std::string& path,
    const std::function<void(const std::string&)>& tell, bool resultOnSaveError)
{
    // The object comes from its registration only: the program has no code
    // table to fall back on.
    const com::FindProgramCode noTable = [](std::string_view) { return std::filesystem::path(); };
    com::ComServerHold hold;
    void* made = nullptr;
    if (com::CreateComObject(activator, imagesave::CLSID_ImageSave, nullptr, imagesave::IImageSave::kIid, &made, &hold,
            noTable)
            != com::S_OK
        || !made) {
        com::ReleaseComServer(hold);
        tell("Image Save COM object creation failure !");
        return false;
    }
    auto* saver = static_cast<imagesave::IImageSave*>(made);
    const com::HRESULT saved = saver->Save(path.c_str(), picture.bgr.data(), picture.width, picture.height, 95,
        "Image Save");
    bool result = true;
    if (saved != com::S_OK) {
        // The object's own text is fetched and dropped: the caller says what failed.
        imagesave::BSTR text = nullptr;
        saver->GetLastError(&text);
        imagesave::FreeBstr(text);
        result = resultOnSaveError;
    }
    saver->Release();
    com::ReleaseComServer(hold);
    return result;
}

} // namespace qarn::trovix
