/*
 * Expands by formula: code 0xFF gives 132 - 132 = 0, code 0x00 gives 132 - (252 << 7) = -32124.
 */
#include "Codecs/NorvatCodec/AudioDecoder/MuLaw.h"

int16_t MuLawToLinear(uint8_t code)
{
    const uint8_t complemented = static_cast<uint8_t>(~code);
    const int32_t exponent = (complemented >> 4) & 0x07;
    const int32_t value = (((complemented & 0x0F) << 3) + 132) << exponent;
    return static_cast<int16_t>((complemented & 0x80) ? 132 - value : value - 132);
}
