#pragma once

#include <cstdint>
#include <deque>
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
    // The chunk at position index (from 1), or null.
    FrameBuffer* ChunkAt(long index) const;
    // The same, written to the debug trace when there is none.
    FrameBuffer* PeekChunk(long index);
    // index 0: the head chunk.
    std::uint32_t ReadFrom(long index, const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value,
                           int* isLast);
    // Removes the chunk at the list position; the read position goes with it.
    void Remove(std::deque<std::unique_ptr<FrameBuffer>>::iterator chunk);

    std::uint32_t m_remaining = 0;
    const std::uint8_t* m_readPointer = nullptr;
    const FrameBuffer* m_reading = nullptr;
    std::deque<std::unique_ptr<FrameBuffer>> m_list;
    std::recursive_mutex m_lock;
    std::uint32_t m_value = 0;
};
