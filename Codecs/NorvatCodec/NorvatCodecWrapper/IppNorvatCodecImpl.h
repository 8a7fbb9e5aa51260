#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/DeliveredSize.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatBaseCodec.h"
#include "Codecs/NorvatCodec/VideoDecoder/CVideoDecoder.h"

// The decode session of kinds 0 to 4 (MPEG-4 Part 2, Motion JPEG, H.263,
// H.263 with stacked fields, H.264): takes the picture size from the first
// frame, then pulls frames through the read callback and hands each picture
// to the frame callback, on the caller's thread.
class IppNorvatCodecImpl final : public NorvatBaseCodec {
public:
    IppNorvatCodecImpl(int32_t kind, const NorvatCodecGuid& compression);
    ~IppNorvatCodecImpl() override;

    CodecResult Initialize(const uint8_t* firstChunk, int32_t firstChunkLength, int32_t downscale, int32_t reserved,
                           VideoFormatInfo* format, ReadEncodedFrameCallback read, void* readUser,
                           DecodedFrameCallback frame, void* frameUser) override;
    CodecResult BeginDecode() override;
    CodecResult SetZoomParams(int32_t left, int32_t right, int32_t top, int32_t bottom) override;
    CodecResult GetUpdatedImage(YuvPlanes* planes, int32_t reserved1, int32_t reserved2) override;
    CodecResult GetZoomInfo(int32_t* sourceWidth, int32_t* sourceHeight, int32_t* outputWidth,
                            int32_t* outputHeight) override;
    CodecResult DirectInit() override;
    CodecResult Decode(DecodeRequest* request) override;
    CodecResult UsePitchedPictures(int32_t* lumaPitch, int32_t* chromaPitch) override;

private:
    CodecResult CreateDecoder(int32_t ownBuffer);
    // Decodes one frame of the pass; `planes` tell where the picture is.
    CodecResult DecodeSessionFrame(const uint8_t* data, size_t length, const SessionPicture& own, YuvPlanes& planes);
    DeliveredSize Delivered() const;
    YuvPlanes PlanesOver(uint8_t* picture) const;

    const int32_t m_kind;
    const NorvatCodecGuid m_compression;
    std::unique_ptr<CVideoDecoder> m_decoder;
    int32_t m_sourceWidth = 0;
    int32_t m_sourceHeight = 0;
    int32_t m_downscale = 0;
    ReadEncodedFrameCallback m_read = nullptr;
    void* m_readUser = nullptr;
    DecodedFrameCallback m_frame = nullptr;
    void* m_frameUser = nullptr;
    // The decoder writes the pass's pictures itself at its own row alignment.
    bool m_pitchable = false;
    int32_t m_lumaPitch = 0;
    int32_t m_chromaPitch = 0;
    std::vector<uint8_t> m_update;
    int32_t m_zoomLeft = 0;
    int32_t m_zoomRight = 0;
    int32_t m_zoomTop = 0;
    int32_t m_zoomBottom = 0;
};
