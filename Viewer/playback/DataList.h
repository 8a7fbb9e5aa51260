#pragma once

// The locked queue of encoded frames between a reader thread and a decode
// thread. Each frame is an owned copy with where it came from; the decode
// side reads the head frame in pieces as large as its buffer, and the
// metadata of a frame becomes current when reading of it begins.

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct FrameInfo {
    uint32_t time = 0; // ms of day (the post-processing program: its time stamp)
    bool keyFrame = false;
    int fileIndex = -1;
    uint32_t packetOffset = 0; // file offset of the frame's first packet
    bool repeatedHour = false; // the "D" flag of its file
    bool operator==(const FrameInfo&) const = default;
};

class CDataList {
public:
    void AddFrame(const uint8_t* bytes, uint32_t length, const FrameInfo& info);

    // Copies the next bytes of the head frame into `buffer`: all that is
    // left of it when it fits (the frame is then removed, outComplete 1),
    // else bufferSize bytes (outComplete 0). An empty list gives 0 with
    // outComplete 1.
    uint32_t ReadFrame(uint8_t* buffer, uint32_t bufferSize, int& outComplete);

    // The unread bytes of the head frame, at most maxBytes (0 when empty).
    // The address stays valid until this thread's next ReadFrame,
    // PrependToHead or Clear.
    uint32_t PeekFrame(const uint8_t*& outAddress, uint32_t maxBytes) const;

    // Places `length` bytes in front of the head frame's unread bytes.
    void PrependToHead(const uint8_t* bytes, uint32_t length);

    void Clear();

    size_t Count() const;
    // The frame whose reading began last.
    FrameInfo Current() const;

private:
    struct FrameNode {
        std::vector<uint8_t> bytes;
        FrameInfo info;
    };

    mutable std::mutex m_lock;
    std::deque<FrameNode> m_frames;
    size_t m_cursor = 0; // read position in the head frame
    bool m_reading = false; // the head frame is being read
    FrameInfo m_current;
};
