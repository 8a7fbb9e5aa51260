/*
 * Saves a picture by checking the arguments, choosing the format from the extension, resolving the
 * path, encoding in memory and only then writing the file. Refusals go through one helper that
 * records the text which GetLastError later hands out, and a successful save clears it. The error
 * text and the durability flag are shared between callers and guarded by one mutex, which is not
 * held while a picture is encoded or written.
 */
#include "Outside/ImageSave/ImageSaver.h"

#include "Outside/ImageSave/PictureFiles.h"
#include "Platform/AtomicFile.h"
#include "Platform/Volumes.h"

#include <filesystem>

namespace qarn::imagesave {

namespace {

// Larger pictures than any camera gives are refused before their size is
// computed, so that width * height * 3 never overflows.
constexpr int32_t kMaxSide = 16384;

} // namespace

// Takes the mutex itself, so a caller must not hold it: std::mutex is not recursive.
HRESULT ImageSaver::Fail(std::string why)
{
    std::lock_guard lock(m_lock);
    m_lastError = std::move(why);
    return E_FAIL;
}

HRESULT ImageSaver::Save(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                         const char* /*text*/)
{
    if (!path || !*path)
        return Fail("No file name was given");
    const std::string name(path);
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Fail("The picture is empty or too large: " + name);
    const std::optional<PictureFormat> format = FormatOfPath(name);
    if (!format)
        return Fail("The file type is not supported: " + name);
    const std::optional<std::filesystem::path> host =
        platform::Volumes::Instance().ResolvePath(name, platform::Access::Write);
    if (!host)
        return Fail("The path cannot be found: " + name);
    std::string bytes;
    if (*format == PictureFormat::Bmp) {
        bytes = EncodeBmp(pixels, width, height);
    } else {
        std::string error;
        bytes = EncodeJpeg(pixels, width, height, quality, &error);
        if (bytes.empty())
            return Fail(error + ": " + name);
    }
    // A failed query also gives false, so a folder that cannot be examined is reported like a
    // missing one.
    std::error_code ec;
    if (!std::filesystem::is_directory(host->parent_path(), ec))
        return Fail("The folder does not exist: " + name);
    // The flag is copied under the lock, so a SetDurable during the write affects the next save
    // and not this one.
    bool durable = true;
    {
        std::lock_guard lock(m_lock);
        durable = m_durable;
    }
    if (!platform::WriteFileAtomically(*host, bytes, durable))
        return Fail("The file cannot be written (the disk may be full or read-only): " + name);
    std::lock_guard lock(m_lock);
    m_lastError.clear();
    return S_OK;
}

HRESULT ImageSaver::QueryInterface(const Guid& iid, void** out)
{
    if (out && iid == IImageSaveWriting::kIid) {
        *out = static_cast<IImageSaveWriting*>(this);
        // The reference is counted in the ComObject base, so both interfaces share one count and
        // one lifetime.
        AddRef();
        return S_OK;
    }
    return ComObject<IImageSave>::QueryInterface(iid, out);
}

HRESULT ImageSaver::SetDurable(int32_t durable)
{
    std::lock_guard lock(m_lock);
    m_durable = durable != 0;
    return S_OK;
}

HRESULT ImageSaver::GetLastError(BSTR* text)
{
    if (!text)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *text = AllocBstr(m_lastError);
    // With no failure recorded the caller still gets an allocated empty text to free; null means
    // that the allocation failed.
    return *text ? S_OK : E_FAIL;
}

} // namespace qarn::imagesave
