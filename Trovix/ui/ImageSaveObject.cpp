#include "Trovix/ui/ImageSaveObject.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComTypes.h"

namespace qarn::trovix {

namespace {

// The image-save object's class and interface.
constexpr com::Guid kImageSaveClass { 0x3A5DFE62, 0x61C7, 0x11D3, { 0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30 } };
constexpr com::Guid kImageSaveInterface { 0x3A5DFE61, 0x61C7, 0x11D3,
    { 0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30 } };

// Its table after IUnknown's three slots: slot 3 unused, slot 4 Save, slot 5
// the last error text (the caller frees it).
class IImageSave : public com::IUnknown {
public:
    virtual com::HRESULT Unused() = 0;
    virtual com::HRESULT Save(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
        int32_t quality, const char* title) = 0;
    virtual com::HRESULT LastError(char16_t** text) = 0;
};

} // namespace

bool SaveThroughImageObject(com::ComActivator& activator, const HeldPicture& picture, const std::string& path,
    const std::function<void(const std::string&)>& tell, bool resultOnSaveError)
{
    void* made = nullptr;
    const com::HRESULT created = activator.CoCreateInstance(
        kImageSaveClass, nullptr, com::CLSCTX_INPROC_SERVER, kImageSaveInterface, &made);
    if (created < 0 || !made) {
        tell("Image Save COM object creation failure !");
        return false;
    }
    auto* saver = static_cast<IImageSave*>(made);
    const com::HRESULT saved = saver->Save(path.c_str(), picture.bgr.data(), picture.width, picture.height, 95,
        "Image Save");
    bool result = true;
    if (saved < 0) {
        // The object's own text is fetched and dropped: the caller says what failed.
        char16_t* text = nullptr;
        saver->LastError(&text);
        result = resultOnSaveError;
    }
    saver->Release();
    return result;
}

} // namespace qarn::trovix
