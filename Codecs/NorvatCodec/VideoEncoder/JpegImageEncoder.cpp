/*
 * Compresses into a buffer that TurboJPEG allocates, then copies the result out if it fits the
 * caller's capacity.
 */
#include "Codecs/NorvatCodec/VideoEncoder/JpegImageEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <turbojpeg.h>

namespace {

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct JpegBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

} // namespace

int32_t EncodeJpegImage(uint32_t quality, const VideoFrameDesc& rgb, EncodedOutput& out)
{
    // The whole capacity is cleared, so bytes after the JPEG are zero and a failed call leaves
    // zeros.
    std::memset(out.buffer, 0, static_cast<size_t>(out.length));
    std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
    if (!compressor) {
        return 1;
    }
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    // TurboJPEG takes qualities from 1 to 100, so 0 becomes 1.
    const int jpegQuality = static_cast<int>(std::clamp<uint32_t>(quality, 1, 100));
    const int error = tjCompress2(compressor.get(), static_cast<const unsigned char*>(rgb.buffer), rgb.width,
                                  rgb.width * 3, rgb.height, TJPF_RGB, &encoded, &encodedSize, TJSAMP_420, jpegQuality,
                                  0);
    // Owning the buffer before the error test frees it with tjFree on each return path.
    std::unique_ptr<unsigned char, JpegBufferDeleter> owned(encoded);
    if (error != 0 || encodedSize > static_cast<unsigned long>(out.length)) {
        return 1;
    }
    std::memcpy(out.buffer, encoded, encodedSize);
    out.length = static_cast<int32_t>(encodedSize);
    return 0;
}
