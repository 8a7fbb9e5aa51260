#pragma once

// Bytes of a recording read at given offsets, from a file or from memory, for
// the checks that look at a recording before it is opened.

#include "Viewer/common/RawFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qarn::engine {

class IRecordingBytes {
public:
    virtual ~IRecordingBytes() = default;
    // True when all n bytes at the offset were read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t n) = 0;
};

class MemoryRecordingBytes : public IRecordingBytes {
public:
    explicit MemoryRecordingBytes(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    bool ReadAt(uint64_t offset, void* out, size_t n) override;

private:
    std::span<const uint8_t> m_bytes;
};

// A recording file opened for shared reading; closed with the object.
class FileRecordingBytes : public IRecordingBytes {
public:
    bool Open(const std::string& path) { return m_file.Open(path) != 0; }
    bool ReadAt(uint64_t offset, void* out, size_t n) override;

private:
    CRawFile m_file;
};

} // namespace qarn::engine
