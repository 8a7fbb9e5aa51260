#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

#include <array>
#include <cstddef>
#include <cstdint>

// G.723.1 with Annex A: splits the caller's bytes into frames by their size
// bits, holds a frame that continues in the next call, and decodes each
// frame through libavcodec into 240 samples.
class G7231Decoder {
public:
    static constexpr size_t kFrameOutputBytes = 480;

    G7231Decoder() = default;
    G7231Decoder(const G7231Decoder&) = delete;
    G7231Decoder& operator=(const G7231Decoder&) = delete;

    // Starts from the initial state with the postfilter on or off; false
    // when the decoder cannot be opened.
    bool Reset(bool postfilter);

    // Decodes the frames of `in` (all erased when `erased`) into at most
    // `capacity` bytes at `out` and returns the bytes written.
    size_t DecodeBuffer(const uint8_t* in, size_t length, bool erased, int16_t* out, size_t capacity);

    // Bytes DecodeBuffer would write for `in`, counting a held frame.
    size_t OutputBytesFor(const uint8_t* in, size_t length) const;

private:
    // Decodes one frame of `size` bytes; writes 240 samples when `out` has
    // room, and returns whether it wrote.
    bool DecodeFrame(const uint8_t* frame, size_t size, bool erased, int16_t* out, size_t room);

    kit::CodecContextPtr m_context;
    kit::PacketPtr m_packet;
    kit::FramePtr m_frame;
    std::array<uint8_t, 24> m_held{};
    size_t m_heldLength = 0;
    size_t m_missing = 0;
};

// Bytes of the G.723.1 frame that begins with `first`: 24, 20, 4 or 1.
size_t G7231FrameSize(uint8_t first);
