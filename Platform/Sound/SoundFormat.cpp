/*
 * Derives the dependent fields of a PCM format and checks that a format's fields agree.
 */
#include "Platform/Sound/SoundFormat.h"

namespace qarn::platform::sound {

WaveFormat WaveFormat::Pcm(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormat format;
    format.formatTag = 1;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    // 2 channels of 16 bits give 4 bytes per block, and at 44100 Hz 176400 bytes per second.
    format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    return format;
}

bool WaveFormat::IsValid() const
{
    // Pcm does not check its arguments, so its result can still fail here.
    return formatTag == 1 && (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16)
        && samplesPerSec >= 100 && samplesPerSec <= 192000 && blockAlign == channels * bitsPerSample / 8
        && avgBytesPerSec == static_cast<uint32_t>(blockAlign) * samplesPerSec;
}

} // namespace qarn::platform::sound
