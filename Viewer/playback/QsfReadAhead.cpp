#include "Viewer/playback/QsfReadAhead.h"

#include "Viewer/playback/QsfFileSeek.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A small file gets a block of its own size, at least this.
constexpr size_t kSmallestBlock = 4096;

} // namespace

// CRawFile reads at most INT_MAX bytes at a time.
size_t QsfReadAhead::ReadFromFile(uint64_t offset, uint8_t* out, size_t count)
{
    if (offset > std::numeric_limits<uint32_t>::max())
        return 0;
    if (offset != m_fileOffset)
        SeekToOffset(m_file, static_cast<uint32_t>(offset));
    m_fileOffset = kUnknownOffset;
    size_t done = 0;
    while (done < count) {
        const int want = static_cast<int>(std::min<size_t>(count - done, std::numeric_limits<int>::max()));
        const int got = m_file.Read(out + done, want);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
        if (got < want)
            break;
    }
    // Where a read came up short (the end, or a failure) the file's
    // position is not trusted: the next read moves it first.
    if (done == count)
        m_fileOffset = offset + done;
    return done;
}

QsfReadAhead::QsfReadAhead(CRawFile& file, size_t blockSize)
    : m_file(file), m_blockSize(std::max<size_t>(blockSize, 64))
{
}

void QsfReadAhead::Discard()
{
    m_fileOffset = kUnknownOffset;
    m_blockStart = 0;
    m_blockBytes = 0;
}

size_t QsfReadAhead::Buffered() const
{
    if (m_position < m_blockStart || m_position >= m_blockStart + m_blockBytes)
        return 0;
    return static_cast<size_t>(m_blockStart + m_blockBytes - m_position);
}

uint64_t QsfReadAhead::FillStart(size_t count) const
{
    const uint64_t page = m_position - m_position % kPageSize;
    if (m_position - page + count > m_capacity / 2)
        return m_position;
    const bool reachesBlock = m_position >= m_blockStart && m_position <= m_blockStart + m_blockBytes;
    return !reachesBlock || page >= m_blockStart ? page : m_position;
}

size_t QsfReadAhead::Fill(size_t count)
{
    const size_t held = Buffered();
    if (held >= count)
        return held;
    Reserve(count);
    const uint64_t oldStart = m_blockStart;
    const uint64_t oldEnd = m_blockStart + m_blockBytes;
    const uint64_t start = FillStart(count);
    // The block's bytes from the new start on are kept, moved to the front,
    // and reading goes on behind them; a position outside the block keeps
    // nothing.
    const bool reachesBlock = m_position >= oldStart && m_position <= oldEnd;
    const size_t kept = reachesBlock ? static_cast<size_t>(oldEnd - start) : 0;
    if (kept > 0 && start != oldStart)
        std::memmove(Block(), Block() + (start - oldStart), kept);
    m_blockStart = start;
    m_blockBytes = kept;
    if (!m_file.IsOpen())
        return Buffered();
    const uint64_t readFrom = start + kept;
    size_t want = m_capacity - kept;
    // A move back to shortly before the block (backward play's previous key
    // frame) reads only up to where the block began: that is all backward
    // reading takes before it moves back again.
    if (!reachesBlock && m_position < oldStart && oldStart - m_position >= count && oldStart - readFrom < want)
        want = static_cast<size_t>(oldStart - readFrom);
    m_blockBytes += ReadFromFile(readFrom, Block() + kept, want);
    return Buffered();
}

void QsfReadAhead::Reserve(size_t count)
{
    if (m_capacity >= m_blockSize)
        return;
    const size_t wanted =
        std::clamp<size_t>(std::max<size_t>(m_file.GetLength(), count), std::min(kSmallestBlock, m_blockSize),
                           m_blockSize);
    if (wanted <= m_capacity)
        return;
    auto grown = std::make_unique_for_overwrite<Page[]>((wanted + kPageSize - 1) / kPageSize);
    if (m_blockBytes > 0)
        std::memcpy(grown.get(), Block(), m_blockBytes);
    m_block = std::move(grown);
    m_capacity = wanted;
}

size_t QsfReadAhead::Read(uint8_t* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        size_t held = Buffered();
        // A read larger than a block goes past the buffer, straight to its target.
        if (held == 0 && count - done >= m_blockSize) {
            const size_t got = m_file.IsOpen() ? ReadFromFile(m_position, out + done, count - done) : 0;
            done += got;
            m_position += got;
            break;
        }
        if (held == 0 && (held = Fill(1)) == 0)
            break;
        const size_t take = std::min(held, count - done);
        std::memcpy(out + done, Block() + (m_position - m_blockStart), take);
        done += take;
        m_position += take;
    }
    return done;
}

std::span<const uint8_t> QsfReadAhead::Peek(size_t count)
{
    if (count == 0 || count > m_blockSize || Fill(count) < count)
        return {};
    return {Block() + (m_position - m_blockStart), count};
}
