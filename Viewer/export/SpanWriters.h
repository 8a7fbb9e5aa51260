#pragma once
// The writers of a time span of one recording: the partial recording (a
// byte-for-byte copy of the header objects and the span's packets, with
// only the data length, the duration, the index and auxiliary values
// changed) and the bare video stream (".MPG": the frames' payloads one
// after the other).

#include "Viewer/export/ExportFile.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/ExportResult.h"
#include "Viewer/playback/SlotTime.h"

#include <cstdint>
#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace qarn::exporting {

// Option bit: clips report progress as the share of the free space written,
// and a full disk ends the export quietly.
inline constexpr uint32_t kFlagByteProgress = 0x00200000;

// What the writers report to and ask of the page that runs them.
class IExportOwner {
public:
    virtual ~IExportOwner() = default;
    virtual void SetProgress(int percent) = 0;
    // A message box (caption "Viewer"); the answer (IDOK, IDCANCEL ...).
    virtual int Message(const std::string& text, unsigned style) = 0;
};

// The running figures of one export.
struct SpanState {
    SlotTime startTime = 0;
    SlotTime endTime = kNoSlotTime;
    uint32_t flags = 0;
    uint64_t freeLimit = 0;
    uint64_t written = 0;
    SlotTime currentTime = 0; // time of the last packet written
    SlotTime lastFrameTime = 0; // time of the last frame read
};

// Collects the frames the demultiplexer reassembles; the reading thread
// adds, the writer or the decode worker takes, each under the lock.
class FrameCollector : public IQsfFrameSink {
public:
    void AddFrame(QsfMediaBlock&& frame) override
    {
        std::lock_guard lock(m_lock);
        m_frames.push_back(std::move(frame));
    }
    // The oldest frame, or nothing.
    std::optional<QsfMediaBlock> Take()
    {
        std::lock_guard lock(m_lock);
        if (m_frames.empty())
            return std::nullopt;
        QsfMediaBlock frame = std::move(m_frames.front());
        m_frames.pop_front();
        return frame;
    }
    // The head frame's first bytes, at most `count`, without taking it.
    std::vector<uint8_t> PeekHead(size_t count)
    {
        std::lock_guard lock(m_lock);
        if (m_frames.empty())
            return {};
        const QsfMediaBlock& head = m_frames.front();
        return std::vector<uint8_t>(head.Data(), head.Data() + std::min<size_t>(count, head.dataLength));
    }
    bool Empty()
    {
        std::lock_guard lock(m_lock);
        return m_frames.empty();
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_frames.clear();
    }

private:
    std::mutex m_lock;
    std::deque<QsfMediaBlock> m_frames;
};

// Takes audio packets and drops them.
class AudioDropper : public IQsfAudioSink {
public:
    bool HasDecoder() const override { return false; }
    bool HasDecoderFor(const qsf::Guid&) const override { return false; }
    void StopAudio() override {}
    void InitializeAudio(const qsf::Guid&, uint32_t, uint8_t) override {}
    void AddPacket(QsfMediaBlock&&) override {}
};

// The packets from index entry `startIndex` up to `state.endTime` as a
// partial recording. A later start than the file's first key frame gets the
// stream header of that key frame spliced in front of its payload.
ExportResult WritePartialClip(ExportRecording& recording, ExportFile& out, int startIndex, SpanState& state,
                              IExportOwner& owner);

// The video frames from index entry `startIndex` up to `state.endTime`; the
// recording's demultiplexer must deliver its frames to `frames`.
ExportResult WriteMpegStream(ExportRecording& recording, FrameCollector& frames, ExportFile& out, int startIndex,
                             SpanState& state, IExportOwner& owner);

// The recording's own video is H.264 (its first frame is written twice at
// the start of the stream).
bool IsH264Video(const qsf::Guid& guid);

} // namespace qarn::exporting
