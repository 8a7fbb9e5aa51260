#pragma once

// One read-ahead buffer over an open recording. The file is read in large
// blocks; small reads (packet heads) are served, or looked at in place, from
// the block; moves inside the block cost no system call. A move outside it
// reads a new block from there on, so backward moves stay correct; a move
// back to shortly before the block reads only the bytes up to it.
// Blocks of half a MiB stay in the processor's cache between the system's
// copy into the block and the reader's copies out of it. A block begins at a
// page boundary of the file where it can (the few bytes before the position
// come along), in page-aligned memory: the system then copies whole pages to
// pages, markedly faster than to memory at another offset within a page.
// The file's own position is the buffer's: a block that follows the last one
// read is read without moving the file. Whoever closes, reopens or moves the
// file calls Discard() before the next read.

#include "Viewer/common/RawFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class QsfReadAhead {
public:
    static constexpr size_t kBlockSize = size_t(1) << 19;
    static constexpr size_t kPageSize = 4096;

    explicit QsfReadAhead(CRawFile& file, size_t blockSize = kBlockSize);

    CRawFile& File() { return m_file; }

    // The reading position (the file's own position is the buffer's business).
    uint64_t Position() const { return m_position; }
    // Moves to an absolute offset; the next read starts there.
    void Seek(uint64_t offset) { m_position = offset; }
    void Skip(uint64_t count) { m_position += count; }

    // Copies up to `count` bytes and moves past them; the number copied
    // (fewer at the end of the file, 0 when the file is closed).
    size_t Read(uint8_t* out, size_t count);
    // The next `count` bytes in place, without moving; empty when the file
    // has fewer. Valid until the next call.
    std::span<const uint8_t> Peek(size_t count);

    // Forgets the buffered bytes and where the file stands: the next read
    // goes to the file again, from where it moves the file to (the recorder
    // may have written where the buffer held the end).
    void Discard();

private:
    // Buffered bytes from the position on (0 when the position lies outside the block).
    size_t Buffered() const;
    // Makes the block hold the position and at least `count` bytes from it
    // when the file has them; the bytes buffered from the position on.
    size_t Fill(size_t count);
    // Where the block filled for `count` bytes at the position begins: the
    // page boundary before it when the bytes between fit in the block beside
    // `count` with room to read ahead, and the block either holds them or is
    // read anew; otherwise the position.
    uint64_t FillStart(size_t count) const;
    // Reads from the file at `offset`, moving the file only when its last
    // read did not end there; the number of bytes read.
    size_t ReadFromFile(uint64_t offset, uint8_t* out, size_t count);
    // Grows the block to what the file's size and `count` ask for, up to
    // the block size: a small recording needs no large buffer.
    void Reserve(size_t count);

    struct alignas(kPageSize) Page {
        uint8_t bytes[kPageSize];
    };
    uint8_t* Block() { return reinterpret_cast<uint8_t*>(m_block.get()); }

    CRawFile& m_file;
    size_t m_blockSize;              // the most the block grows to
    std::unique_ptr<Page[]> m_block; // allocated at the first read
    size_t m_capacity = 0;           // bytes of it in use

    uint64_t m_blockStart = 0; // file offset of m_block[0]
    size_t m_blockBytes = 0;   // bytes of the file held
    uint64_t m_position = 0;

    static constexpr uint64_t kUnknownOffset = UINT64_MAX;
    uint64_t m_fileOffset = kUnknownOffset; // where the file's last read ended
};
