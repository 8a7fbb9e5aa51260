#pragma once
// Audio of the generated recordings: a tone at 8 kHz, coded as G.711 mu-law
// or G.723.1 through FFmpeg, or in the recorder's own ADPCM packet layout.

#include "Viewer/playback/QsfFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qsfgen {

enum class AudioCoding { None, MuLaw, Adpcm, G7231 };

inline constexpr int kAudioSampleRate = 8000;
inline constexpr int kSamplesPerAudioPacket = 1920;   // 240 ms, eight G.723.1 frames

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    // One packet's worth of samples; false when the encoder fails.
    virtual bool Encode(const std::vector<int16_t>& samples, std::vector<uint8_t>& out) = 0;
};

// Null for AudioCoding::None or when the encoder cannot be opened.
std::unique_ptr<AudioEncoder> MakeAudioEncoder(AudioCoding coding);

qsf::Guid AudioGuidOf(AudioCoding coding);
const char* NameOf(AudioCoding coding);

// `count` samples of a tone at `sampleRate`, continuing from sample number `first`.
std::vector<int16_t> ToneSamples(uint64_t first, size_t count, int frequency, int sampleRate);

// The recorder's ADPCM packet: two samples per byte (high nibble first),
// then the starting predictor (int16), step index and a spare byte.
std::vector<uint8_t> EncodeRecorderAdpcm(const std::vector<int16_t>& samples);

} // namespace qsfgen
