/*
 * Decodes ADPCM bytes nibble by nibble, each one moving the predictor and step index that the next
 * one starts from.
 */
#include "Codecs/NorvatCodec/AudioDecoder/ImaAdpcm.h"

#include "Codecs/NorvatCodec/AudioDecoder/ImaAdpcmTables.h"

#include <algorithm>

namespace {

int16_t DecodeNibble(uint8_t nibble, int16_t& predictor, uint8_t& stepIndex)
{
    // The step is read before the index moves; the new index serves the next nibble.
    const int32_t step = kImaAdpcmStepTable[stepIndex];
    stepIndex = static_cast<uint8_t>(
        std::clamp<int32_t>(stepIndex + kImaAdpcmIndexTable[nibble], 0, kMaxAdpcmStepIndex));
    // With step 16, nibble 5 gives (64 + 16) >> 2 = 20, and nibble 13 the same amount downwards.
    const int32_t diff = (((nibble & 4) ? 4 * step : 0) + ((nibble & 2) ? 2 * step : 0) + ((nibble & 1) ? step : 0)) >> 2;
    const int32_t value = (nibble & 8) ? predictor - diff : predictor + diff;
    predictor = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    return predictor;
}

} // namespace

size_t DecodeImaAdpcm(const uint8_t* data, size_t byteCount, int16_t* out, size_t capacity, int16_t& predictor,
                      uint8_t& stepIndex)
{
    // The index may come straight from packet data; a larger one would read past the step table.
    stepIndex = std::min(stepIndex, kMaxAdpcmStepIndex);
    size_t written = 0;
    for (size_t i = 0; i < byteCount && written + 2 <= capacity; ++i) {
        out[written++] = DecodeNibble(static_cast<uint8_t>(data[i] >> 4), predictor, stepIndex);
        out[written++] = DecodeNibble(static_cast<uint8_t>(data[i] & 0x0F), predictor, stepIndex);
    }
    return written;
}
