#pragma once

// Stream commands: the byte messages with which a playback site steers its
// recording source. Head: uint32 type, uint32 0, uint32 payload length P,
// then P payload bytes; all integers big-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace streamcmd {
constexpr uint32_t kStart = 0x20006;
constexpr uint32_t kSeek = 0x20007;
constexpr uint32_t kPause = 0x20008;
constexpr uint32_t kStep = 0x60005;
constexpr uint32_t kPlay = 0x60007;
constexpr size_t kHeadSize = 12;
constexpr size_t kBufferSize = 16384;
} // namespace streamcmd

// A command as the source reads it; the payload lies in the caller's bytes.
struct StreamCommandView {
    uint32_t type = 0;
    uint32_t payloadLength = 0;
    const uint8_t* payload = nullptr;

    // Big-endian uint32 at `offset` of the payload; 0 when it is not there.
    uint32_t PayloadU32(size_t offset) const;
    // Payload byte; 0 when it is not there.
    uint8_t PayloadU8(size_t offset) const;
};

// Reads the head; false when fewer than 12 bytes are given or the payload
// length runs past them.
bool DecodeStreamCommand(const uint8_t* bytes, size_t length, StreamCommandView& out);

// Builds commands from argument blocks laid out in memory as the site keeps
// them (host byte order, fixed offsets per type).
class StreamCommandBuilder {
public:
    // Encodes into the builder's buffer; returns 1 with the command's total
    // length (12 + P), or -1 for a type it does not know (or a type that
    // takes no argument block given one).
    int Build(uint32_t type, const uint8_t* arguments, const uint8_t*& buffer, int& length);
    void Reset();
    void Prepare();
    int LastType() const { return m_lastType; }
    int IsReady() const { return m_ready; }

private:
    std::array<uint8_t, streamcmd::kBufferSize> m_buffer{};
    int m_lastType = -1;
    int m_ready = 0;
};
