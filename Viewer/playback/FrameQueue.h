#pragma once

// CFrameQueue: the locked queue of encoded video frames between a reader (the
// demultiplexer) and a decoder. It hands frames out forwards, in pieces when
// the decoder's buffer is smaller than a frame, or, for slow backward play,
// group of pictures by group in slices of four: each pass decodes the group
// from its key frame and only the last four frames of the pass are shown,
// each pass ending four frames earlier than the one before.
//
// Every operation expects the caller to hold Mutex(); none locks by itself.

#include "Viewer/playback/QsfSinks.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

// One queued frame. The data lies inside the record's own block.
struct FrameRecord {
    std::vector<uint8_t> block;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    uint32_t time = 0; // the frame's time stamp plus the recording's start time
    int32_t key = 0;   // a key frame opens a group of pictures
    int32_t display = 1; // 0: the picture is only decoded, not drawn
};

// What a read handed out besides the bytes.
struct FrameReadInfo {
    int newFrame = 0; // the bytes start a frame
    int done = 0;     // the frame is finished (or none was there)
    uint32_t time = 0;
    int32_t display = 0;
};

class CFrameQueue {
public:
    enum class From { Head, AfterCurrent };

    std::mutex& Mutex() { return m_mutex; }

    // Copies `size` bytes; a null pointer or a size of 0 or less adds nothing.
    void AddFrame(const uint8_t* data, int32_t size, uint32_t time, int32_t key, int32_t display);
    // Queues a block without copying it; the frame is its bytes from the
    // block's data offset on.
    void AddFrame(QsfMediaBlock&& frame);

    int GetCount() const { return static_cast<int>(m_records.size()); }
    void Clear();
    void RemoveHead();
    void SetTailDisplayFlag(int32_t flag);
    int32_t GetCurrentKeyFlag() const { return m_currentKey; }

    // Places the cursor on the head record without consuming it; the head's
    // data and size, or null and 0 for an empty queue.
    const uint8_t* PeekHead(int32_t& size);
    // The bytes the next read would start with, at most `maximum`.
    int PeekFrameBytes(const uint8_t*& data, int maximum);

    // Copies up to `capacity` bytes of the frame in progress, else of the
    // frame at `from`. Returns the bytes copied.
    int ReadFrame(uint8_t* buffer, int capacity, FrameReadInfo& info, From from);
    // ReadFrame at the head; a finished frame leaves the queue.
    int PopFrame(uint8_t* buffer, int capacity, FrameReadInfo& info);
    // The group-reversing read of slow backward play. Without `force` it
    // waits for a second group (the head group may still be growing).
    int ReadReverse(uint8_t* buffer, int capacity, FrameReadInfo& info, bool force);

    // Frames of the head group: the head and those up to the next key frame.
    int CountHeadGroup() const;
    void DropHeadGroup();

private:
    using Records = std::list<FrameRecord>;

    void Append(FrameRecord&& record);
    void ResetGroupState();
    void ResetCursor();
    // Unlinks the head, forgetting the cursor when it was on it.
    void PopHead();

    std::mutex m_mutex;
    Records m_records;

    // Read cursor.
    Records::iterator m_current{};
    bool m_hasCurrent = false;
    const uint8_t* m_cursor = nullptr;
    int32_t m_remaining = 0; // bytes of the current frame not handed out yet
    int32_t m_currentKey = 0;
    uint32_t m_currentTime = 0;
    int32_t m_currentDisplay = 0;

    // Backward reading: key frames queued, frames of the counted head group
    // (0 = not counted), frames finished in this pass, passes, the pass.
    int m_groups = 0;
    int m_groupFrames = 0;
    int m_index = 0;
    int m_passes = 0;
    int m_pass = 0;
    int32_t m_sliceDisplay = 0; // display flag of the frame being read in pieces
};
