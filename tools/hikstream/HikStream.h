#pragma once

// Writer of the camera maker's stream: a 40-byte file header, then an MPEG-2
// program stream whose video packets carry H.264 in Annex B form and whose
// audio packets carry G.722 sound. Used by the tests and by the
// sample-archive generator.

#include <cstdint>
#include <span>
#include <vector>

namespace hikstream {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kFileHeaderSize = 40;
inline constexpr size_t kRecorderBlockSize = 16;

// "IMKH", the picture width (uint16 at offset 28) and height (uint16 at 30).
Bytes FileHeader(uint16_t width, uint16_t height);

// One picture as one pack: pack header, system header and stream map in
// front of key frames, then video packets of at most `maxPayload` bytes each,
// the first carrying the time (milliseconds) as a 90 kHz presentation time.
Bytes VideoPack(std::span<const uint8_t> annexB, uint32_t timeMs, bool keyFrame, size_t maxPayload = 4000);

// A pack with one audio packet (stream C0) carrying `audio`, G.722 coded
// (see G722Encoder), presented at `timeMs`.
Bytes AudioPack(std::span<const uint8_t> audio, uint32_t timeMs);

// The recorder's block in front of each frame it stores:
// 00 00 0B 1F 00 00 0B 1F, the size of what follows (uint32), 4 zero bytes.
Bytes RecorderBlock(uint32_t size);

} // namespace hikstream
