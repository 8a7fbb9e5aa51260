#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/CodecResult.h"

// The decode session behind a NorvatCodecWrapper handle. Every operation of
// the base answers CODEC_E_NOTIMPL; each session kind overrides what it does.
// Sessions must not let an exception out of an operation that runs on a
// thread of their own; the exports catch everything else.
class NorvatBaseCodec {
public:
    virtual ~NorvatBaseCodec() = default;

    NorvatBaseCodec() = default;
    NorvatBaseCodec(const NorvatBaseCodec&) = delete;
    NorvatBaseCodec& operator=(const NorvatBaseCodec&) = delete;

    // Takes the picture size from the first encoded frame, fills `format`
    // and keeps the callbacks for BeginDecode.
    virtual CodecResult Initialize(const uint8_t* firstChunk, int32_t firstChunkLength, int32_t downscale,
                                   int32_t reserved, VideoFormatInfo* format, ReadEncodedFrameCallback read,
                                   void* readUser, DecodedFrameCallback frame, void* frameUser);
    // Runs the pull loop on the calling thread until the read callback ends it.
    virtual CodecResult BeginDecode();
    // Drops buffered data (after a seek).
    virtual CodecResult ClearBuffer();
    virtual CodecResult SetZoomParams(int32_t left, int32_t right, int32_t top, int32_t bottom);
    virtual CodecResult GetUpdatedImage(YuvPlanes* planes, int32_t reserved1, int32_t reserved2);
    virtual CodecResult GetZoomInfo(int32_t* sourceWidth, int32_t* sourceHeight, int32_t* outputWidth,
                                    int32_t* outputHeight);
    // Prepares synchronous decoding through Decode.
    virtual CodecResult DirectInit();
    virtual CodecResult Decode(DecodeRequest* request);
    // Between Initialize and BeginDecode: the pass hands its pictures with
    // these row pitches.
    virtual CodecResult UsePitchedPictures(int32_t* lumaPitch, int32_t* chromaPitch);
};
