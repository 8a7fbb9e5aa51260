/*
 * Cuts the recorder's block and the maker's file header off the front of one piece of input. Each
 * is known by its first bytes and dropped only when the piece holds it whole; the result is a view
 * into the caller's bytes, not a copy.
 */
#include "Outside/HikPlayM4/InputPrefix.h"

#include "Outside/HikPlayM4/HikPlayM4.h"
#include "Platform/ByteReader.h"

#include <algorithm>
#include <array>

namespace hikplay {
namespace {

constexpr std::array<uint8_t, 8> kRecorderMarks { 0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F };
constexpr std::array<uint8_t, 4> kImkh { 'I', 'M', 'K', 'H' };
constexpr std::array<uint8_t, 4> k4hkh { '4', 'H', 'K', 'H' };
constexpr size_t kRecorderBlockSize = 16;

// The block starts with the prefix, and the data holds the whole block.
bool StartsBlock(std::span<const uint8_t> data, std::span<const uint8_t> prefix, size_t blockSize)
{
    qarn::ByteReader reader(data);
    const std::span<const uint8_t> start = reader.Span(prefix.size());
    return reader.Ok() && data.size() >= blockSize
        && std::equal(start.begin(), start.end(), prefix.begin(), prefix.end());
}

} // namespace

std::span<const uint8_t> StripInputPrefix(std::span<const uint8_t> data)
{
    if (StartsBlock(data, kRecorderMarks, kRecorderBlockSize))
        data = data.subspan(kRecorderBlockSize);
    // Tested second because the header may follow the block: a 56-byte piece holding both becomes
    // empty, while 39 bytes starting with "IMKH" stay as they are.
    if (StartsBlock(data, kImkh, HIK_PLAYM4_FILE_HEAD_LENGTH) || StartsBlock(data, k4hkh, HIK_PLAYM4_FILE_HEAD_LENGTH))
        data = data.subspan(HIK_PLAYM4_FILE_HEAD_LENGTH);
    return data;
}

} // namespace hikplay
