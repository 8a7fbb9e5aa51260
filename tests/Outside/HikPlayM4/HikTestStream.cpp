/*
 * Builds a synthetic recording in memory and supplies the measures by which tests judge what a
 * player makes of it. Pictures and tone are generated, encoded and wrapped pack by pack, while the
 * sources and coded units are kept next to the finished body, so a test can compare at either
 * level. The body can then be cut at random places behind recorder blocks. The scoring functions
 * take plain spans and share no state with the builder.
 */
#include "HikTestStream.h"

#include "tools/hikstream/G722Encoder.h"
#include "tools/hikstream/H264Encoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <random>

namespace hiktest {
namespace {

constexpr int kFramesPerSecond = 25;
// Samples that last as long as three pictures: 3 * 16,000 / 25 = 1,920, or 120 ms.
constexpr size_t kSamplesPerPack = 3 * hikstream::G722Encoder::kSampleRate / kFramesPerSecond;

// Two tones, 440 Hz and 1,250 Hz, well inside the coder's band.
std::vector<int16_t> Tone(size_t from, size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // Time runs from the absolute sample number, so a tone made in several calls goes on
        // without a jump in phase. The peaks add up to at most 9,000, which fits in 16 bits.
        const double t = double(from + i) / hikstream::G722Encoder::kSampleRate;
        samples[i] = static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * 440 * t)
                                          + 3000 * std::sin(2 * std::numbers::pi * 1250 * t));
    }
    return samples;
}

} // namespace

// A failed encoder gives a default TestStream with width 0 and empty vectors, so callers check for
// content before they compare. Pictures after the last full group of three get no sound: 8
// pictures make two audio packs, and the last two pictures stay silent.
TestStream MakeTestStream(int frames, int keyInterval)
{
    TestStream stream;
    stream.width = 352;
    stream.height = 288;
    stream.header = hikstream::FileHeader(static_cast<uint16_t>(stream.width), static_cast<uint16_t>(stream.height));
    hikstream::H264Encoder encoder(stream.width, stream.height, kFramesPerSecond, keyInterval);
    hikstream::G722Encoder soundEncoder;
    for (int index = 0; index < frames; ++index) {
        Bytes picture = hikstream::TestPicture(stream.width, stream.height, index);
        const auto encoded = encoder.Encode(picture);
        if (!encoded)
            return {};
        // Multiplying before dividing keeps the integer result exact: picture 7 is at 7 * 1000 /
        // 25 = 280 ms.
        const auto time = static_cast<uint32_t>(index * 1000 / kFramesPerSecond);
        const Bytes pack = hikstream::VideoPack(encoded->annexB, time, encoded->keyFrame);
        stream.body.insert(stream.body.end(), pack.begin(), pack.end());
        stream.pictures.push_back(std::move(picture));
        stream.annexB.push_back(encoded->annexB);
        stream.timesMs.push_back(time);
        if (index % 3 == 2) {
            // The sound gathered so far sets where the tone resumes (0, then 1,920), so this must
            // come before the new samples are appended below.
            const std::vector<int16_t> tone = Tone(stream.sound.size(), kSamplesPerPack);
            const auto coded = soundEncoder.Encode(tone);
            if (!coded)
                return {};
            // For index 5 this is the time of picture 3, 120 ms, though the pack itself lies
            // behind picture 5 in the body.
            const uint32_t soundTime = stream.timesMs[static_cast<size_t>(index - 2)];
            const Bytes pack = hikstream::AudioPack(*coded, soundTime);
            stream.body.insert(stream.body.end(), pack.begin(), pack.end());
            stream.sound.insert(stream.sound.end(), tone.begin(), tone.end());
            stream.soundPacks.push_back(*coded);
            stream.soundTimesMs.push_back(soundTime);
        }
    }
    return stream;
}

std::vector<Bytes> CutWithRecorderBlocks(const Bytes& body, uint32_t seed, size_t maxPiece)
{
    std::mt19937 random(seed);
    // The distribution needs `maxPiece` to be at least 1. An empty body never draws a size and
    // gives no pieces.
    std::uniform_int_distribution<size_t> sizes(1, maxPiece);
    std::vector<Bytes> pieces;
    for (size_t offset = 0; offset < body.size();) {
        // The last piece is cut down to what is left, and its block is made with that real size.
        const size_t size = std::min(sizes(random), body.size() - offset);
        Bytes piece = hikstream::RecorderBlock(static_cast<uint32_t>(size));
        piece.insert(piece.end(), body.begin() + static_cast<std::ptrdiff_t>(offset),
                     body.begin() + static_cast<std::ptrdiff_t>(offset + size));
        pieces.push_back(std::move(piece));
        offset += size;
    }
    return pieces;
}

Bytes Yv12ToI420(std::span<const uint8_t> yv12, int width, int height)
{
    const size_t luma = static_cast<size_t>(width) * height;
    Bytes i420(yv12.begin(), yv12.end());
    // For 352 x 288 the luma is 101,376 bytes and each chroma plane 25,344, so the planes start at
    // 101,376 and 126,720. A buffer of another size is returned as a plain copy.
    if (yv12.size() == luma * 3 / 2) {
        // Both copies read from the untouched input, so the swap needs no temporary plane.
        std::memcpy(i420.data() + luma, yv12.data() + luma * 5 / 4, luma / 4);
        std::memcpy(i420.data() + luma * 5 / 4, yv12.data() + luma, luma / 4);
    }
    return i420;
}

double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    // Pictures that can't be compared score 0, which fails a test that asks for a minimum.
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
    }
    const double mean = squares / double(a.size());
    // Equal pictures would divide by zero, so they get 99. A difference of 1 in every byte gives a
    // mean of 1 and about 48.1 dB.
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

double SoundSnr(std::span<const int16_t> decoded, std::span<const int16_t> source)
{
    // Starting at 0 means that noise louder than the signal, a silent source or empty input all
    // come out as 0, never as a negative figure.
    double best = 0;
    for (size_t delay = 0; delay <= 100 && delay < decoded.size(); ++delay) {
        // A later start leaves fewer decoded samples, so the overlap is worked out anew for each
        // delay.
        const size_t count = std::min(decoded.size() - delay, source.size());
        double signal = 0;
        double noise = 0;
        for (size_t i = 0; i < count; ++i) {
            const double d = double(decoded[i + delay]) - double(source[i]);
            signal += double(source[i]) * double(source[i]);
            noise += d * d;
        }
        if (count > 0 && signal > 0)
            best = std::max(best, noise == 0 ? 99.0 : 10 * std::log10(signal / noise));
    }
    return best;
}

} // namespace hiktest
