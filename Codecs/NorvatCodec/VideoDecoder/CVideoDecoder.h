#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Codecs/NorvatCodec/VideoDecoder/KitVideoDecoder.h"
#include "Codecs/NorvatCodec/VideoProcessor/PictureScaler.h"

// A decode session's picture: 4:2:0 at the session's size, in `buffer` the
// luma plane (rows of `lumaPitch` bytes), then Cb and Cr (rows of
// `chromaPitch`), each plane's rows one after the other.
struct SessionPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t lumaPitch = 0;
    int32_t chromaPitch = 0;
    uint8_t* buffer = nullptr;
    size_t size = 0;
};

// Bytes a session picture takes; 0 for unusable sides or pitches.
size_t SessionPictureBytes(int32_t width, int32_t height, int32_t lumaPitch, int32_t chromaPitch);

// Decodes one video stream packet by packet and renders each picture into
// the caller's frame (format 0 at the frame's size), or, in own-picture
// mode, into a picture of its own that is then converted into the frame.
// Results: 0 success, 1 failure, 2 a NULL or malformed argument.
class CVideoDecoder {
public:
    // `type` is the codec index of the stream's GUID; `ownBuffer` nonzero
    // asks for own-picture mode.
    CVideoDecoder(int32_t type, int32_t ownBuffer);
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    int32_t Decode(const EncodedPacket* packet, VideoFrameDesc* frame);

    // A decode session delivers pictures of this size in the layout of a
    // session picture with these pitches (`width` and `width / 2`: rows as
    // wide as the picture).
    void PreferSessionLayout(int32_t width, int32_t height, int32_t lumaPitch, int32_t chromaPitch);
    // Decode for such a session: a picture that the kit decoder wrote in the
    // session's layout is not copied, and `planes` point at it (valid until
    // the next decode); any other picture is rendered into `own`, and
    // `planes` point at its planes. Own-picture mode renders only into
    // pictures whose rows are as wide as the picture.
    int32_t DecodeForSession(const EncodedPacket* packet, const SessionPicture& own, YuvPlanes& planes);

    // Renders the last picture (frame formats 0 and 1): whole and scaled to
    // the frame's size when the rectangle covers the picture, else the
    // rectangle at full resolution (a right or bottom of 0 meaning the
    // picture's width or height).
    int32_t GetLastFrame(VideoFrameDesc* frame, int32_t left, int32_t right, int32_t top, int32_t bottom);

    // Frees the kit decoder and the pictures; the next Decode starts anew.
    void Release();

    // Turns a 4:2:0 picture whose planes hold the first field in their top
    // half and the second in their bottom half into interleaved lines.
    void InterleaveFields(uint8_t* picture, int32_t width, int32_t height);

private:
    int32_t DecodePacket(const EncodedPacket* packet, VideoFrameDesc* frame);
    bool Start(const uint8_t* data, size_t length, int& decodeError);
    int32_t Deliver(VideoFrameDesc& frame);
    PictureView LastPicture() const;
    int32_t CopyCrop(const PictureView& whole, VideoFrameDesc& frame, int32_t left, int32_t right, int32_t top,
                     int32_t bottom);

    const int32_t m_type;
    const int32_t m_ownBuffer;
    std::unique_ptr<KitVideoDecoder> m_decoder;
    bool m_ownPictureMode = false;
    int32_t m_sessionWidth = 0;
    int32_t m_sessionHeight = 0;
    int32_t m_sessionLumaPitch = 0;
    int32_t m_sessionChromaPitch = 0;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    std::vector<uint8_t> m_picture;
    std::vector<uint8_t> m_fieldWork;
    PictureScaler m_scaler;
};
