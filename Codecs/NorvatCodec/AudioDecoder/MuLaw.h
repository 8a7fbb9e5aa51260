#pragma once

#include <cstdint>

// One G.711 mu-law byte expanded to a 16-bit sample.
int16_t MuLawToLinear(uint8_t code);
