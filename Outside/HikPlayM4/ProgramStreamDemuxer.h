#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace hikplay {

// Takes the maker's stream in pieces cut at any byte and gives out the bytes
// of its H.264 video and of its sound: the payload of the program stream's
// video packets (stream E0) and audio packets (stream C0), or, when the data
// holds no program stream, the Annex B bytes themselves. Private streams and
// unknown packets are skipped; after damaged data it resynchronises on the
// next start code.
class ProgramStreamDemuxer {
public:
    enum class Payload { Video, Sound };

    // A piece of an elementary stream with the 90 kHz presentation time of
    // the packet that carried it, when it had one.
    using PayloadSink
        = std::function<void(Payload kind, std::span<const uint8_t> bytes, std::optional<int64_t> pts90k)>;

    void Push(std::span<const uint8_t> data, const PayloadSink& sink);
    // Forgets buffered bytes and what kind of stream was seen.
    void Reset();
    // True when no partly received packet is held.
    bool AtPacketBoundary() const { return m_pending.size() == m_read; }

private:
    enum class Mode { Unknown, ProgramStream, RawAnnexB };
    enum class Step { NeedMore, Consumed };

    Step DetectMode();
    Step ParsePacket(const PayloadSink& sink);
    void SkipToNextStartCode(size_t from);
    void EmitPayload(Payload kind, std::span<const uint8_t> packet, const PayloadSink& sink);
    std::span<const uint8_t> Unread() const;

    Mode m_mode = Mode::Unknown;
    std::vector<uint8_t> m_pending;
    size_t m_read = 0;
};

} // namespace hikplay
