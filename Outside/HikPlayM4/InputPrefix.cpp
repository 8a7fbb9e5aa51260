#include "Outside/HikPlayM4/InputPrefix.h"

#include "Outside/HikPlayM4/HikPlayM4.h"

#include <algorithm>
#include <array>

namespace hikplay {
namespace {

constexpr std::array<uint8_t, 8> kRecorderMarks { 0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F };
constexpr size_t kRecorderBlockSize = 16;

bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool StartsWithFileHeader(std::span<const uint8_t> data)
{
    static constexpr std::array<uint8_t, 4> kImkh { 'I', 'M', 'K', 'H' };
    static constexpr std::array<uint8_t, 4> k4hkh { '4', 'H', 'K', 'H' };
    return data.size() >= HIK_PLAYM4_FILE_HEAD_LENGTH && (StartsWith(data, kImkh) || StartsWith(data, k4hkh));
}

} // namespace

std::span<const uint8_t> StripInputPrefix(std::span<const uint8_t> data)
{
    if (data.size() >= kRecorderBlockSize && StartsWith(data, kRecorderMarks))
        data = data.subspan(kRecorderBlockSize);
    if (StartsWithFileHeader(data))
        data = data.subspan(HIK_PLAYM4_FILE_HEAD_LENGTH);
    return data;
}

} // namespace hikplay
