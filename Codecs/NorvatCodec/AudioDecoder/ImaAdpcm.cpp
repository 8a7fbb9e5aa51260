#include "Codecs/NorvatCodec/AudioDecoder/ImaAdpcm.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int32_t, 89> kStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr std::array<int32_t, 16> kIndexTable = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int16_t DecodeNibble(uint8_t nibble, int16_t& predictor, uint8_t& stepIndex)
{
    const int32_t step = kStepTable[stepIndex];
    stepIndex = static_cast<uint8_t>(std::clamp<int32_t>(stepIndex + kIndexTable[nibble], 0, kMaxAdpcmStepIndex));
    const int32_t diff = (((nibble & 4) ? 4 * step : 0) + ((nibble & 2) ? 2 * step : 0) + ((nibble & 1) ? step : 0)) >> 2;
    const int32_t value = (nibble & 8) ? predictor - diff : predictor + diff;
    predictor = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    return predictor;
}

} // namespace

size_t DecodeImaAdpcm(const uint8_t* data, size_t byteCount, int16_t* out, size_t capacity, int16_t& predictor,
                      uint8_t& stepIndex)
{
    stepIndex = std::min(stepIndex, kMaxAdpcmStepIndex);
    size_t written = 0;
    for (size_t i = 0; i < byteCount && written + 2 <= capacity; ++i) {
        out[written++] = DecodeNibble(static_cast<uint8_t>(data[i] >> 4), predictor, stepIndex);
        out[written++] = DecodeNibble(static_cast<uint8_t>(data[i] & 0x0F), predictor, stepIndex);
    }
    return written;
}
