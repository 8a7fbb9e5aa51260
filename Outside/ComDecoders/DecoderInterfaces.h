#pragma once
// The COM video decoders that the post-processing program creates by the
// class a recording names: their interfaces in slot order, the picture
// information block they share with the program, and the two callbacks.

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Platform/Com/ComTypes.h"

#include <cstdint>

namespace qarn::decoders {

using com::Guid;
using com::HRESULT;

// The decoder's main interface, under one of three names.
inline constexpr Guid IID_DecoderMain{0x29F8FFBF, 0x1739, 0x11D3, {0xB8, 0x0C, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}};
inline constexpr Guid IID_DecoderMainH264{0x56BC5687, 0x470A, 0x4BB0, {0xAE, 0x99, 0xBA, 0x63, 0xA1, 0xE9, 0x33, 0x4B}};
inline constexpr Guid IID_DecoderMainIpH264{
    0x06041804, 0xD587, 0x4C87, {0xAA, 0xF0, 0x4B, 0xEB, 0xD6, 0x64, 0xD6, 0x36}};
inline constexpr Guid IID_CodecKind{0x502ADC96, 0x0D10, 0x42AD, {0xBC, 0xEC, 0x96, 0x3E, 0x11, 0xD6, 0xE9, 0xB0}};
inline constexpr Guid IID_H263Option{0x42333A95, 0xAC52, 0x4B4A, {0x92, 0x03, 0x64, 0x1F, 0xB8, 0xAC, 0x7C, 0x30}};
inline constexpr Guid IID_MjpegProbe{0x4033B092, 0x4461, 0x47E8, {0xAB, 0x69, 0xD6, 0x59, 0xA6, 0x6D, 0xF0, 0xD0}};
inline constexpr Guid IID_DecoderDrain{0x7C1B5E2A, 0x4F3D, 0x4A6B, {0x9E, 0x21, 0x3D, 0x5C, 0x8A, 0x0F, 0x6B, 0x14}};

// Initialize's format: 17 for the two H.264 classes, 1 for the others.
inline constexpr std::int32_t kFormatH264 = 17;
inline constexpr std::int32_t kFormatOther = 1;

// 128 bytes shared by the program and its decoder: the picture size the
// program expects before Initialize; the decoder adds the chroma row length
// and writes the size it decodes before its first picture.
struct PictureInfoBlock {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t chromaRowLength = 0;
    std::uint8_t rest[122] = {};
};
static_assert(sizeof(PictureInfoBlock) == 128);

// Copies (part of) the next encoded frame into `buffer`; *endFlag is 1 when
// the frame is complete. The byte count, 0 to end decoding.
using ReadFrameCallback = std::int32_t (*)(std::uint8_t* buffer, std::int32_t bufferSize, std::int32_t* endFlag,
                                           void* context);
// One decoded picture (planes luma, Cb, Cr), valid during the call; a null
// luma plane or frameInfo -1 carries no picture.
using PictureCallback = void (*)(YuvPlanes* planes, std::int32_t frameInfo, void* context);
// With format 17 (H.264) the decoder calls the picture callback in this
// form, with the time stamp the program wrote behind the picture's frame.
using PictureCallbackWithTime = void (*)(YuvPlanes* planes, std::int32_t frameInfo, void* context,
                                         std::uint32_t time);

class IDecoder : public com::IUnknown {
public:
    virtual HRESULT Initialize(std::int32_t format, std::int32_t fieldMode, const std::uint8_t* firstFrame,
                               PictureInfoBlock* info, ReadFrameCallback read, void* readContext,
                               PictureCallback picture, void* pictureContext) = 0; // slot 3
    // Runs the decoding loop on the calling thread until the read callback
    // returns 0 or Stop is called.
    virtual HRESULT Decode() = 0; // slot 4
    virtual HRESULT Pause() = 0;  // slot 5, not used by the program
    virtual HRESULT Stop() = 0;   // slot 6

protected:
    ~IDecoder() = default;
};

class ICodecKind : public com::IUnknown {
public:
    virtual HRESULT SetCodecClass(Guid clsid) = 0; // slot 3

protected:
    ~ICodecKind() = default;
};

class IH263Option : public com::IUnknown {
public:
    virtual HRESULT GetOption(std::int32_t* value) = 0; // slot 3
    virtual HRESULT SetOption(std::int32_t value) = 0;  // slot 4

protected:
    ~IH263Option() = default;
};

class IMjpegProbe : public com::IUnknown {
public:
    virtual HRESULT GetPictureSize(const std::uint8_t* frame, std::int32_t length, std::int32_t* width,
                                   std::int32_t* height) = 0; // slot 3

protected:
    ~IMjpegProbe() = default;
};

// For decoders that hand pictures back later than they read the frames:
// called from inside the read callback when no frame is left to give, it
// returns once the pictures of every frame read so far have been handed to
// the picture callback, or the decoder is stopped, or it gave up waiting
// (S_FALSE).
class IDecoderDrain : public com::IUnknown {
public:
    virtual HRESULT Drain() = 0; // slot 3

protected:
    ~IDecoderDrain() = default;
};

} // namespace qarn::decoders
