/*
 * Reads exact byte ranges of a recording from memory or from a file, answering false when the
 * range cannot be had in full.
 */
#include "Viewer/playback/engine/RecordingBytes.h"

#include "Platform/ByteReader.h"

#include <climits>

namespace qarn::engine {

bool MemoryRecordingBytes::ReadAt(uint64_t offset, void* out, size_t n)
{
    qarn::ByteReader reader(m_bytes);
    return offset <= m_bytes.size() && reader.Seek(static_cast<size_t>(offset)) && reader.Bytes(out, n);
}

bool FileRecordingBytes::ReadAt(uint64_t offset, void* out, size_t n)
{
    // The file calls take 32-bit signed values, so larger offsets or sizes are refused rather than
    // cut short by the casts.
    if (offset > INT32_MAX || n > INT32_MAX || !m_file.IsOpen())
        return false;
    if (offset == 0)
        m_file.SeekToBegin();
    else if (m_file.Seek(static_cast<int32_t>(offset), CRawFile::kBegin) != static_cast<int>(offset))
        return false;
    return m_file.Read(out, static_cast<int>(n)) == static_cast<int>(n);
}

} // namespace qarn::engine
