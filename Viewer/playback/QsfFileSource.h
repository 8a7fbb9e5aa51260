#pragma once

// CQSFFileSource3 reads one QSF recording for one playback site and hands its
// records, one at a time, to the site's sink, paced by a 15 ms standard timer
// on the owner's thread: forwards, backwards (key frame by key frame, each
// key frame's packets forwards), or by key frames only; it seeks through the
// key-frame index and answers stream commands.

#include "Viewer/common/RawFile.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/QsfReadAhead.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/state/PlayMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SourcePlayState;

// The source's owner: the playback site and its window.
class IQsfSourceOwner {
public:
    virtual ~IQsfSourceOwner() = default;
    virtual void PostOwnerMessage(uint32_t message) = 0;
    virtual void SendOwnerMessage(uint32_t message) = 0;
    // The compression GUID of the site's current video stream.
    virtual qsf::Guid CurrentVideoGuid() const = 0;
    // The data ended where the recorder is still writing.
    virtual void SetLiveEnd() = 0;
    // Reading skipped a damaged stretch of the file (or found nothing
    // readable after it); the text says which.
    virtual void NoteSkippedDamage(const std::string& text) { (void)text; }
};

// Receives the records: code 10001 the header block, 10000 a packet (the
// block is the sink's), 0 with an empty block when the data ends. `show` is
// 0 for records needed only for decoding up to a seek target.
class IQsfSourceSink {
public:
    virtual ~IQsfSourceSink() = default;
    virtual int OnRecord(std::vector<uint8_t>&& record, int code, int show) = 0;
};

// The common interface of recording sources.
class CQSFSource {
public:
    static constexpr int kCodeHeader = 10001;
    static constexpr int kCodePacket = 10000;
    static constexpr int kCodeEnd = 0;
    static constexpr uint32_t kNotifyResume = 0xB0020001;
    static constexpr uint32_t kNotifyPause = 0xB0020002;

    virtual ~CQSFSource() = default;
    virtual int Attach(IQsfSourceOwner* owner) = 0;
    virtual int Open(const std::string& path) = 0;
    virtual int Start(IQsfSourceSink* sink, int value) = 0;
    virtual int Close() { return 1; }
    virtual int Command(const uint8_t* command, size_t length, uint32_t extraTime) = 0;
    virtual int Notify(uint32_t code) = 0;
    virtual void Stop() = 0;
    virtual std::string GetLastErrorText() const = 0;
    virtual int GetSourceKind() const { return 3; }
    virtual int GetLastKeyFlag() const = 0;
};

class CQSFFileSource3 : public CQSFSource {
public:
    static constexpr unsigned kPeriodMs = 15;
    static constexpr uint32_t kNoTarget = 0xFFFFFFFF;
    static constexpr uint32_t kHeaderBufferSize = 4100;

    // `playState` (may be null) outlives the source.
    CQSFFileSource3(IStdTimerHost& host, SourcePlayState* playState);
    ~CQSFFileSource3() override;

    int Attach(IQsfSourceOwner* owner) override;
    int Open(const std::string& path) override;
    int Start(IQsfSourceSink* sink, int value) override;
    int Command(const uint8_t* command, size_t length, uint32_t extraTime) override;
    int Notify(uint32_t code) override;
    void Stop() override;
    std::string GetLastErrorText() const override { return m_lastError; }
    int GetLastKeyFlag() const override { return m_lastKeyFlag; }

    void SetSkipCount(int n) { m_skipCount = n; }
    // The reading step, run by the source's 15 ms timer.
    void OnTimer();
    bool IsTimerRunning() const { return m_timer.IsRunning(); }

    // What the site and tests read.
    uint32_t CurrentTime() const { return m_currentTime; }
    uint32_t Duration() const { return m_duration; }
    uint8_t Version() const { return m_version; }
    PlayMode ReadingMode() const { return m_playMode; }
    int IndexCursor() const { return m_cursor; }
    bool IsEnded() const { return m_end; }
    bool IsPaused() const { return m_pause; }
    bool IsBeingWritten() const { return m_beingWritten; }
    // The whole key-frame index (a recording without one of its own has it
    // completed first).
    const QsfIndex& Index();
    // Frames from the chosen key frame up to the seek target; read once.
    int TakeFramesToTarget();

private:
    // How reading the rest of a frame went: all read, the data ended, the
    // source was stopped from the record callback, or a reading error (its
    // text set).
    enum class Step { Ok, Ended, Stopped, Failed };

    class ReadingTimer : public CStdTimer {
    public:
        ReadingTimer(IStdTimerHost& host, CQSFFileSource3& source) : CStdTimer(host), m_source(source) {}
        void OnTimer() override { m_source.OnTimer(); }

    private:
        CQSFFileSource3& m_source;
    };

    int ReadForward(int count);
    int ReadBackward(int count);
    int StepKeyFrames(bool forwards);
    bool StepBack();
    void SeekTo(uint32_t time, bool keepTarget);
    void SeekWithoutIndex(uint32_t time);
    int CountFramesToTarget(uint32_t time);
    int DeliverFirstFrame();

    // Damage: moves the reading to the next whole key-frame packet after the
    // bad bytes at `damagedAt` and tells the owner what was skipped; false
    // (and told) when nothing readable follows.
    bool SkipDamage(uint64_t damagedAt);
    // A packet head at the offset that fits the file, no earlier than the time.
    bool PlausibleHead(uint64_t offset, uint32_t notBefore, uint32_t& length, uint32_t& time);
    // A key-frame packet that reading can start at again.
    bool IsResumePoint(uint64_t offset, uint32_t notBefore);
    // The forward reading met bad bytes at the offset: true to read on past
    // them; false with the error text kept when nothing readable follows (the
    // reading then stops and the file moves on, as at its end).
    bool ReadOnPastDamage(uint64_t damagedAt, std::string error);
    // An index entry lies beyond the offset: a zero-length packet before it
    // is damage, not the recorder's growing end.
    bool IndexGoesBeyond(uint64_t offset);

    // Reads the 8-byte head at the current position; the number of bytes read.
    int ReadHead(uint8_t head[qsf::kDeliveryHeadSize]);
    // Reads the rest of a packet whose head (of the packet's `length`) was
    // read; false on a short read.
    bool ReadPacket(const uint8_t head[qsf::kDeliveryHeadSize], uint16_t length, std::vector<uint8_t>& packet);
    // Reads the frame's packets after its first, `count` in all.
    Step ReadFragments(int count, int show, bool forwards);
    // The packets of the frame a packet head with these bytes begins.
    int FragmentCount(uint8_t flags, uint8_t fragmentByte) const;
    // Packet storage a sink left behind (it did not take the block), used
    // again for the next packet instead of a fresh allocation; a sink that
    // takes the block leaves nothing, and the next packet allocates.
    std::vector<uint8_t> TakeSpareBuffer();
    void KeepSpareBuffer(std::vector<uint8_t>&& buffer);
    // Hands a packet to the sink; false when the sink stopped the source,
    // which ends the reading step at once.
    bool Deliver(std::vector<uint8_t>&& packet, int show);
    void EndData(uint32_t message);
    void SeekAbsolute(uint64_t offset);
    bool HasIndex() const { return !m_index.entries.empty(); }
    // A recording without an index of its own has its entries found by the
    // heads forward reading passes (one pass over the file, no scan at the
    // open); what needs more of the index first scans on from where that
    // reading left the walk: all of it, or until an entry lies past `time`.
    // The reading position is kept.
    void CompleteIndex();
    void IndexPast(uint32_t time);

    ReadingTimer m_timer;
    SourcePlayState* m_playState;
    IQsfSourceOwner* m_owner = nullptr;
    IQsfSourceSink* m_sink = nullptr;
    int m_startValue = 0;
    std::string m_path;
    std::string m_lastError;
    CRawFile m_file;
    // Every read of the recording goes through this one buffer.
    QsfReadAhead m_reader{m_file};

    uint32_t m_currentTime = 0;
    int m_skipCount = 0;
    uint32_t m_targetTime = kNoTarget;
    bool m_end = false;
    bool m_pause = false;
    bool m_stop = false;
    bool m_pending = false;
    bool m_beingWritten = false;
    uint8_t m_version = 0;
    uint32_t m_duration = 0;
    uint32_t m_firstPacket = 0;
    uint32_t m_fileSize = 0;
    // Forward, backward, or key frames only forward or backward.
    PlayMode m_playMode = kPlayForward;
    int m_cursor = 0;
    int m_lastKeyFlag = 0;
    int m_framesToTarget = -1;
    QsfIndex m_index;
    // The walk finding m_index's entries while it is not yet whole.
    std::optional<QsfIndexScan> m_indexScan;
    std::vector<uint8_t> m_spareBuffer;
};
