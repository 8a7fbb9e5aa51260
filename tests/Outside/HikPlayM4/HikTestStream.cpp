#include "HikTestStream.h"

#include "tools/hikstream/H264Encoder.h"

#include <cmath>
#include <cstring>
#include <random>

namespace hiktest {

TestStream MakeTestStream(int frames, int keyInterval)
{
    constexpr int kFramesPerSecond = 25;
    TestStream stream;
    stream.width = 352;
    stream.height = 288;
    stream.header = hikstream::FileHeader(static_cast<uint16_t>(stream.width), static_cast<uint16_t>(stream.height));
    hikstream::H264Encoder encoder(stream.width, stream.height, kFramesPerSecond, keyInterval);
    const Bytes audio(160, 0x55);
    for (int index = 0; index < frames; ++index) {
        Bytes picture = hikstream::TestPicture(stream.width, stream.height, index);
        const auto encoded = encoder.Encode(picture);
        if (!encoded)
            return {};
        const auto time = static_cast<uint32_t>(index * 1000 / kFramesPerSecond);
        const Bytes pack = hikstream::VideoPack(encoded->annexB, time, encoded->keyFrame);
        stream.body.insert(stream.body.end(), pack.begin(), pack.end());
        if (index % 3 == 2) {
            const Bytes sound = hikstream::AudioPack(audio, time);
            stream.body.insert(stream.body.end(), sound.begin(), sound.end());
        }
        stream.pictures.push_back(std::move(picture));
        stream.annexB.push_back(encoded->annexB);
        stream.timesMs.push_back(time);
    }
    return stream;
}

std::vector<Bytes> CutWithRecorderBlocks(const Bytes& body, uint32_t seed, size_t maxPiece)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> sizes(1, maxPiece);
    std::vector<Bytes> pieces;
    for (size_t offset = 0; offset < body.size();) {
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
    if (yv12.size() == luma * 3 / 2) {
        std::memcpy(i420.data() + luma, yv12.data() + luma * 5 / 4, luma / 4);
        std::memcpy(i420.data() + luma * 5 / 4, yv12.data() + luma, luma / 4);
    }
    return i420;
}

double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
    }
    const double mean = squares / double(a.size());
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

} // namespace hiktest
