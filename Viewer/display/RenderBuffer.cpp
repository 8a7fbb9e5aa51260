/*
 * Queues byte chunks, each with a value, and hands them out whole or in pieces without copying
 * them. One read position is shared by Read and ReadAt, and it stays on its chunk until the last
 * piece is given out. Reading does not remove a chunk; the reader drops it afterwards. ChunkAt,
 * PeekChunk and Remove take no lock themselves and rely on the caller holding it.
 */
#include "Viewer/display/RenderBuffer.h"

#include "Viewer/display/DisplayTrace.h"

#include <cstddef>
#include <cstring>

namespace {

// ReadFrom's position for "the head chunk".
constexpr long kHead = 0;

} // namespace

RenderBuffer::RenderBuffer(const char* /*name*/) {}

RenderBuffer::~RenderBuffer()
{
    Clear();
}

void RenderBuffer::Append(const std::uint8_t* data, std::uint32_t length, std::uint32_t value)
{
    // The chunk is allocated and filled before the lock is taken, which keeps readers from waiting
    // on the copy.
    auto chunk = std::make_unique<FrameBuffer>();
    chunk->data = std::make_unique<std::uint8_t[]>(length);
    if (length > 0)
        std::memcpy(chunk->data.get(), data, length);
    chunk->length = length;
    chunk->value = value;
    std::lock_guard lock(m_lock);
    m_list.push_back(std::move(chunk));
}

FrameBuffer* RenderBuffer::ChunkAt(long index) const
{
    // Positions count from 1, so 0 and anything past the end yield null.
    if (index < 1 || static_cast<unsigned long>(index) > m_list.size())
        return nullptr;
    return m_list[static_cast<std::size_t>(index - 1)].get();
}

FrameBuffer* RenderBuffer::PeekChunk(long index)
{
    FrameBuffer* chunk = ChunkAt(index);
    if (!chunk)
        DisplayTrace("the list count is:%ld & requested count is:%ld", static_cast<long>(m_list.size()), index);
    return chunk;
}

std::uint32_t RenderBuffer::PeekHead(const std::uint8_t** data, std::uint32_t* value)
{
    std::lock_guard lock(m_lock);
    // The pointer handed out is into the queued chunk and holds only until that chunk is dropped.
    // On an empty queue the length is 0 and `value` is left as it was.
    const FrameBuffer* chunk = ChunkAt(1);
    *data = chunk ? chunk->data.get() : nullptr;
    if (chunk)
        *value = chunk->value;
    return chunk ? chunk->length : 0;
}

std::uint32_t RenderBuffer::PeekAt(const std::uint8_t** data, std::uint32_t* value, long index)
{
    std::lock_guard lock(m_lock);
    const FrameBuffer* chunk = PeekChunk(index);
    *data = chunk ? chunk->data.get() : nullptr;
    if (chunk)
        *value = chunk->value;
    return chunk ? chunk->length : 0;
}

std::uint32_t RenderBuffer::ReadFrom(long index, const std::uint8_t** piece, std::uint32_t maxBytes,
                                     std::uint32_t* value, int* isLast)
{
    std::lock_guard lock(m_lock);
    // `index` matters only when no read is under way; otherwise the current chunk goes on,
    // whatever position is asked for.
    if (m_remaining == 0) {
        const FrameBuffer* chunk = index == kHead ? ChunkAt(1) : PeekChunk(index);
        if (!chunk)
            return 0;
        m_reading = chunk;
        m_readPointer = chunk->data.get();
        m_remaining = chunk->length;
        m_value = chunk->value;
    }
    *piece = m_readPointer;
    *value = m_value;
    // A chunk of 2500 bytes read with maxBytes 1000 comes as 1000, 1000 and 500, the last with
    // isLast set. A remainder of exactly maxBytes is already the last piece.
    if (maxBytes < m_remaining) {
        m_readPointer += maxBytes;
        m_remaining -= maxBytes;
        *isLast = 0;
        return maxBytes;
    }
    const std::uint32_t count = m_remaining;
    // Zero ends this read. Unless the chunk is dropped, the next Read starts the same head again.
    m_remaining = 0;
    m_readPointer = nullptr;
    m_reading = nullptr;
    *isLast = 1;
    return count;
}

std::uint32_t RenderBuffer::Read(const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value,
                                 int* isLast)
{
    return ReadFrom(kHead, piece, maxBytes, value, isLast);
}

std::uint32_t RenderBuffer::ReadAt(const std::uint8_t** piece, std::uint32_t maxBytes, std::uint32_t* value,
                                   int* isLast, long index)
{
    return ReadFrom(index, piece, maxBytes, value, isLast);
}

void RenderBuffer::Remove(std::deque<std::unique_ptr<FrameBuffer>>::iterator chunk)
{
    // A chunk dropped while it is being read takes the read position with it.
    if (chunk->get() == m_reading) {
        // Otherwise the next piece would come from freed memory.
        m_reading = nullptr;
        m_readPointer = nullptr;
        m_remaining = 0;
    }
    m_list.erase(chunk);
}

int RenderBuffer::DropHead()
{
    std::lock_guard lock(m_lock);
    if (m_list.empty())
        return 0;
    Remove(m_list.begin());
    return 1;
}

void RenderBuffer::DropAt(long index)
{
    std::lock_guard lock(m_lock);
    // A position outside the list is ignored; a valid one is turned into an offset from 0.
    if (ChunkAt(index))
        Remove(m_list.begin() + (index - 1));
}

void RenderBuffer::Clear()
{
    std::lock_guard lock(m_lock);
    m_list.clear();
    // The read position goes with the chunks, so the next read starts afresh.
    m_reading = nullptr;
    m_remaining = 0;
    m_readPointer = nullptr;
    m_value = 0;
}

int RenderBuffer::GetCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_list.size());
}
