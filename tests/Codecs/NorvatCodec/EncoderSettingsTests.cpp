// Rate settings derived from the encoder's quality.
#include <gtest/gtest.h>

#include "Codecs/NorvatCodec/VideoEncoder/EncoderSettings.h"

TEST(EncoderSettings, Mpeg4QuantiserByTenths)
{
    // Qualities within the same ten share a value: 0 and 9 both give 19, and 10 moves on to 17.
    // Above 100 nothing changes, so 250 gives 3 like 100.
    const struct {
        uint32_t quality;
        int32_t quantiser;
    } cases[] = {{0, 19}, {9, 19}, {10, 17}, {57, 9}, {99, 4}, {100, 3}, {250, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mpeg4Quantiser(c.quality), c.quantiser) << c.quality;
    }
}

TEST(EncoderSettings, H264BitRateByQualityAndSize)
{
    // Size counts as well as quality.
    EXPECT_EQ(H264BitRate(50, 352, 288), 662500u);
    EXPECT_EQ(H264BitRate(0, 704, 576), 300000u);
    EXPECT_EQ(H264BitRate(100, 704, 576), 3500000u);
    EXPECT_EQ(H264BitRate(0, 640, 240), 150000u);
    EXPECT_EQ(H264BitRate(100, 640, 240), 2000000u);
    EXPECT_EQ(H264BitRate(300, 176, 144), 1250000u);
}
