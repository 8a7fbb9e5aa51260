#pragma once

#include <cstddef>
#include <cstdint>

// The recorder's IMA-style ADPCM: two samples per byte, the high nibble
// first, with no step/8 term in the difference. Writes at most `capacity`
// samples and returns how many it wrote; predictor and step index carry the
// state from nibble to nibble.
size_t DecodeImaAdpcm(const uint8_t* data, size_t byteCount, int16_t* out, size_t capacity, int16_t& predictor,
                      uint8_t& stepIndex);

// The largest step index of the step table.
constexpr uint8_t kMaxAdpcmStepIndex = 88;
