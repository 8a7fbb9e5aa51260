#pragma once

// Streams of the camera maker made at test time: generated pictures encoded
// with libx264 and a tone coded in G.722, wrapped as the maker's stream, and
// ways to cut them up as a recorder stores them.

#include "tools/hikstream/HikStream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace hiktest {

using hikstream::Bytes;

struct TestStream {
    int width = 0;
    int height = 0;
    std::vector<Bytes> pictures; // the source pictures, I420
    std::vector<Bytes> annexB;   // one access unit per picture
    std::vector<uint32_t> timesMs;
    std::vector<int16_t> sound;        // the source tone, 16,000 samples per second
    std::vector<Bytes> soundPacks;     // its G.722 coding, 120 ms in each audio pack
    std::vector<uint32_t> soundTimesMs; // each pack's time: that of the first of its three pictures
    Bytes header; // the 40-byte file header
    Bytes body;   // the program stream, with an audio pack after every third picture
};

// CIF pictures at 25 per second, a key frame every `keyInterval` pictures.
TestStream MakeTestStream(int frames, int keyInterval = 5);

// `body` cut into pieces of 1 to `maxPiece` bytes (random, from `seed`),
// each behind a recorder block.
std::vector<Bytes> CutWithRecorderBlocks(const Bytes& body, uint32_t seed, size_t maxPiece);

// Picture with the planes Y, Cr, Cb put in the order Y, Cb, Cr.
Bytes Yv12ToI420(std::span<const uint8_t> yv12, int width, int height);

// Peak signal-to-noise ratio of two pictures of equal size, in dB.
double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b);

// Signal-to-noise ratio of decoded sound against its source, in dB, at the
// coder's delay (the best of 0 to 100 samples) over the decoded length.
double SoundSnr(std::span<const int16_t> decoded, std::span<const int16_t> source);

} // namespace hiktest
