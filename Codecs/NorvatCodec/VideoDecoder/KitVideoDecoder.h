#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

#include <cstddef>
#include <cstdint>

// One libavcodec video decoder on one thread with low delay: a packet in,
// at most one picture out.
class KitVideoDecoder {
public:
    KitVideoDecoder() = default;
    KitVideoDecoder(const KitVideoDecoder&) = delete;
    KitVideoDecoder& operator=(const KitVideoDecoder&) = delete;

    // Opens the decoder of a video codec index (0 to 4), in place of any
    // decoder opened before; 0 or a negative libavcodec error code.
    int Open(int32_t codecIndex);

    // Decodes one packet (copied with libavcodec's padding into a buffer kept
    // from packet to packet while the decoder holds no reference to it). 0 when a picture
    // came out (Picture() holds it), AVERROR(EAGAIN) when the decoder needs
    // more data, another negative code on error. Never drains the decoder.
    int Decode(const uint8_t* data, size_t length);

    // The last picture that came out; nullptr before the first.
    const AVFrame* Picture() const { return m_hasPicture ? m_picture.get() : nullptr; }

    // From now on pictures of this size come out in the layout of a session
    // picture when the decoder's alignment and padding allow that layout;
    // other pictures come out in the decoder's own buffers. Rows of exactly w
    // and w/2 bytes (the pitches given as w and w/2) hold Y, then Cb at w·h,
    // then Cr at w·h·5/4; longer rows (pitches the decoder's row alignment
    // divides) let every picture of the size come out so, each plane with
    // the rows the decoder asks for.
    void PreferSessionLayout(int width, int height, int lumaPitch, int chromaPitch);
    // The last picture lies in the session layout.
    bool PictureInSessionLayout() const;

    // The picture size the stream headers decoded so far gave; 0 before.
    int CodedWidth() const;
    int CodedHeight() const;

private:
    static int GetBuffer(AVCodecContext* context, AVFrame* frame, int flags);
    bool TightLayout() const;
    // Luma rows of a session buffer for the frame; 0 when the layout cannot
    // hold what the decoder writes.
    int SessionRows(AVCodecContext& context, const AVFrame& frame) const;
    int TakeSessionBuffer(AVFrame& frame, int lumaRows);
    int FillPacket(const uint8_t* data, size_t length);

    int m_layoutWidth = 0;
    int m_layoutHeight = 0;
    int m_layoutLumaPitch = 0;
    int m_layoutChromaPitch = 0;
    kit::BufferPoolPtr m_pool;
    size_t m_poolBufferSize = 0;
    kit::CodecContextPtr m_context;
    kit::PacketPtr m_packet;
    kit::BufferPtr m_packetBuffer;
    kit::FramePtr m_picture;
    kit::FramePtr m_incoming;
    bool m_hasPicture = false;
};
