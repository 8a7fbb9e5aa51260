#pragma once

#include "Viewer/playback/NodeList.h"

#include <cstdint>
#include <memory>
#include <mutex>

// One chunk of a render buffer: a copy of the caller's bytes and its value
// (a time stamp).
struct FrameBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t length = 0;
    std::uint32_t value = 0;
};

// A locked list of byte chunks that one thread appends and a consumer reads
// piece by piece and then drops. Positions count from 1.
class RenderBuffer {
public:
    // The name is for the owner's eyes only; it is not kept.
    explicit RenderBuffer(const char* name);
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    void Append(const std::uint8_t* data, std::uint32_t length, std::uint32_t value);

    // The head chunk (or the chunk at `index`): its length, with its bytes and
    // value; 0 and a null pointer when there is none. An index past the list
    // is written to the debug trace.
    std::uint32_t PeekHead(const std::uint8_t** data, std::uint32_t* value);
    std::uint32_t PeekAt(const std::uint8_t** data, std::uint32_t* value, long index);

    // The next piece of at most maxBytes of the chunk being read; a new chunk
    // starts at the head (or at `index`). *isLast is 1 for its last piece;
    // an empty chunk is one last piece of 0 bytes.
    // Reading never removes a chunk.
    std::uint32_t Read(const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value, int* isLast);
    std::uint32_t ReadAt(const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value, int* isLast,
                         long index);

    // 1 when a chunk was removed, 0 when the list was empty.
    int DropHead();
    void DropAt(long index);
    void Clear();
    int GetCount();

private:
    CNodeList::Position PositionOf(long index) const;
    FrameBuffer* PeekChunk(long index);
    // index 0: the head chunk.
    std::uint32_t ReadFrom(long index, const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value,
                           int* isLast);
    void Delete(FrameBuffer* chunk);

    std::uint32_t m_remaining = 0;
    const std::uint8_t* m_readPointer = nullptr;
    const FrameBuffer* m_reading = nullptr;
    CNodeList m_list{32};
    std::recursive_mutex m_lock;
    std::uint32_t m_value = 0;
};
