#pragma once
// The image-save object: writes a picture to a Windows-form path as BMP or
// JPEG, atomically, and keeps the text of its last failure.

#include "Outside/ImageSave/ImageSaveInterface.h"
#include "Platform/Com/ComObject.h"

#include <mutex>
#include <string>

namespace qarn::imagesave {

class ImageSaver final : public ComObject<IImageSave> {
public:
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT Save(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                 const char* text) override;
    HRESULT GetLastError(BSTR* text) override;

private:
    HRESULT Fail(std::string why);

    std::mutex m_lock;
    std::string m_lastError;
};

} // namespace qarn::imagesave
