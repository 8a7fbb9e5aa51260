#pragma once
// The image-save object: writes a picture to a Windows-form path as BMP or
// JPEG, atomically, and keeps the text of its last failure.

#include "Outside/ImageSave/ImageSaveInterface.h"
#include "Platform/Com/ComObject.h"

#include <mutex>
#include <string>

namespace qarn::imagesave {

class ImageSaver final : public ComObject<IImageSave>, public IImageSaveWriting {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override { return ComObject<IImageSave>::AddRef(); }
    uint32_t Release() override { return ComObject<IImageSave>::Release(); }

    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT Save(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                 const char* text) override;
    HRESULT GetLastError(BSTR* text) override;
    HRESULT SetDurable(int32_t durable) override;

private:
    HRESULT Fail(std::string why);

    std::mutex m_lock;
    std::string m_lastError;
    bool m_durable = true;
};

} // namespace qarn::imagesave
