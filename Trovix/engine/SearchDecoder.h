#pragma once
// The decoding session the engine drives on its decode thread: NorvatCodec's
// (NorvatSearchDecoder) or a test's.

#include "Viewer/playback/QsfFormat.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qarn::trovix {

struct PicturePlanes;

class ISearchDecoder {
public:
    // Copies one encoded frame into the buffer; 0 or less ends BeginDecode.
    using ReadFrame = std::function<int32_t(uint8_t* buffer, int32_t size)>;
    // A decoded picture (null planes: none), on the decoding thread.
    using DeliverPicture = std::function<void(const PicturePlanes& picture)>;

    virtual ~ISearchDecoder() = default;
    // Opens the session on the first chunk; the decoded size on success.
    virtual bool Initialize(const uint8_t* firstChunk, int32_t length, bool fieldCoded, ReadFrame read,
                            DeliverPicture deliver, int& width, int& height) = 0;
    // Runs until the read returns 0 or less.
    virtual void BeginDecode() = 0;
    virtual void ClearBuffer() = 0;
};

class ISearchDecoderFactory {
public:
    virtual ~ISearchDecoderFactory() = default;
    // Null when no session can be made.
    virtual std::unique_ptr<ISearchDecoder> Create(const qsf::Guid& guid) = 0;
};

} // namespace qarn::trovix
