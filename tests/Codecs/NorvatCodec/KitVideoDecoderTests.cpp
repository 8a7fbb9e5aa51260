// The kit decoder under the direct decoder: it may be opened again, for
// another coding, and then decodes that coding (the first decoder freed:
// the sanitizer build reports a leak otherwise).

#include "Codecs/NorvatCodec/VideoDecoder/KitVideoDecoder.h"
#include "Codecs/NorvatCodec/VideoEncoder/KitVideoEncoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <vector>

namespace {

constexpr int kWidth = 176;
constexpr int kHeight = 144;

// Packets of an H.264 stream of grey pictures, with the stream headers in front of the first.
std::vector<std::vector<uint8_t>> EncodeH264(int count)
{
    KitVideoEncoder encoder;
    KitEncoderSettings settings;
    settings.codec = 4;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.keyFrameDistance = 12;
    settings.bitRate = 200000;
    EXPECT_EQ(encoder.Open(settings), 0);
    std::vector<uint8_t> picture(kWidth * kHeight * 3 / 2, 128);
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < count; ++i) {
        picture[static_cast<size_t>(i)] = 255;
        if (encoder.Encode(picture.data()) != 0)
            continue;
        const AVPacket& packet = encoder.Packet();
        std::vector<uint8_t> bytes = packets.empty() ? encoder.Header() : std::vector<uint8_t> {};
        bytes.insert(bytes.end(), packet.data, packet.data + packet.size);
        packets.push_back(std::move(bytes));
    }
    return packets;
}

TEST(KitVideoDecoderTest, OpenedAgainForAnotherCodingDecodesThatCoding)
{
    KitVideoDecoder decoder;
    ASSERT_EQ(decoder.Open(0), 0);
    ASSERT_EQ(decoder.Open(4), 0);
    const auto packets = EncodeH264(5);
    ASSERT_FALSE(packets.empty());
    int pictures = 0;
    for (const auto& packet : packets)
        pictures += decoder.Decode(packet.data(), packet.size()) == 0 ? 1 : 0;
    EXPECT_EQ(pictures, static_cast<int>(packets.size()));
    ASSERT_NE(decoder.Picture(), nullptr);
    EXPECT_EQ(decoder.Picture()->width, kWidth);
    EXPECT_EQ(decoder.Picture()->height, kHeight);
}

TEST(KitVideoDecoderTest, OpenedAgainForgetsThePictureOfTheDecoderBefore)
{
    KitVideoDecoder decoder;
    ASSERT_EQ(decoder.Open(4), 0);
    const auto packets = EncodeH264(1);
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_EQ(decoder.Decode(packets[0].data(), packets[0].size()), 0);
    ASSERT_EQ(decoder.Open(4), 0);
    EXPECT_EQ(decoder.Picture(), nullptr);
}

} // namespace
