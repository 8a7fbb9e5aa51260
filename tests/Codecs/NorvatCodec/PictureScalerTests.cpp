// The scaler's colour ranges: pictures of the JPEG formats are full range,
// and scaling them neither warns nor loses the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "Codecs/NorvatCodec/VideoProcessor/PictureScaler.h"

namespace {

// Flat grey pictures go through the scaler in two tests that share one 16 by 16 geometry and
// borrow their planes from FlatPicture. One test compares a sample with the level that the range
// conversion should give. The other swaps the process-wide libav log callback for a counter,
// scales several times and then puts the default callback back.
constexpr int kSide = 16;

// A flat 4:2:0 picture of one luma value with grey chroma.
struct FlatPicture {
    std::vector<uint8_t> luma = std::vector<uint8_t>(kSide * kSide);
    std::vector<uint8_t> chroma = std::vector<uint8_t>(kSide * kSide / 2, 128);

    FlatPicture(uint8_t y) { luma.assign(luma.size(), y); }

    // The view borrows the vectors, so this object has to outlive its use. The two 8 by 8 chroma
    // planes share one vector of 128 bytes, which puts the second at offset 64.
    PictureView View(AVPixelFormat format)
    {
        PictureView view;
        view.format = format;
        view.width = kSide;
        view.height = kSide;
        view.data[0] = luma.data();
        view.data[1] = chroma.data();
        view.data[2] = chroma.data() + kSide * kSide / 4;
        view.linesize[0] = kSide;
        view.linesize[1] = kSide / 2;
        view.linesize[2] = kSide / 2;
        return view;
    }
};

int WarningsSeen = 0;

void CountWarnings(void*, int level, const char*, va_list)
{
    // Libav levels fall as severity rises, so errors are counted along with warnings.
    if (level <= AV_LOG_WARNING) {
        ++WarningsSeen;
    }
}

TEST(PictureScaler, JpegFormatsAreFullRange)
{
    // Limited range maps 16..235 onto 0..255: luma 128 gives (128 - 16) * 255 / 219 = 130, while
    // full range leaves it at 128. The last two rows run the other way, 255 to 235 and 0 to 16.
    const struct {
        AVPixelFormat from;
        uint8_t luma;
        AVPixelFormat to;
        int expected;
    } cases[] = {
        {AV_PIX_FMT_YUVJ420P, 128, AV_PIX_FMT_BGR24, 128},
        {AV_PIX_FMT_YUV420P, 128, AV_PIX_FMT_BGR24, 130},
        {AV_PIX_FMT_YUVJ420P, 235, AV_PIX_FMT_BGR24, 235},
        {AV_PIX_FMT_YUV420P, 235, AV_PIX_FMT_BGR24, 255},
        {AV_PIX_FMT_YUVJ420P, 255, AV_PIX_FMT_YUV420P, 235},
        {AV_PIX_FMT_YUVJ420P, 0, AV_PIX_FMT_YUV420P, 16},
    };
    for (const auto& c : cases) {
        FlatPicture source(c.luma);
        std::vector<uint8_t> out(kSide * kSide * 3, 0);
        PictureView destination;
        destination.format = c.to;
        destination.width = kSide;
        destination.height = kSide;
        destination.data[0] = out.data();
        if (c.to == AV_PIX_FMT_BGR24) {
            destination.linesize[0] = kSide * 3;
        } else {
            destination.data[1] = out.data() + kSide * kSide;
            destination.data[2] = out.data() + kSide * kSide * 5 / 4;
            destination.linesize[0] = kSide;
            destination.linesize[1] = kSide / 2;
            destination.linesize[2] = kSide / 2;
        }
        PictureScaler scaler;
        ASSERT_EQ(scaler.Scale(source.View(c.from), destination, SWS_AREA), 0);
        // Index 136 lies inside the luma plane or the BGR rows alike, and the picture is flat and
        // grey, so one sample stands for the rest.
        EXPECT_NEAR(out[kSide * 8 + 8], c.expected, 1) << "luma " << int(c.luma) << " from format " << c.from;
    }
}

TEST(PictureScaler, JpegPicturesScaleWithoutWarnings)
{
    WarningsSeen = 0;
    av_log_set_callback(CountWarnings);
    FlatPicture source(100);
    std::vector<uint8_t> out(kSide * kSide * 3);
    PictureView destination;
    destination.format = AV_PIX_FMT_BGR24;
    destination.width = kSide;
    destination.height = kSide;
    destination.data[0] = out.data();
    destination.linesize[0] = kSide * 3;
    PictureScaler scaler;
    for (int picture = 0; picture < 3; ++picture) {
        // EXPECT rather than ASSERT lets a failure still reach the line that restores the
        // callback.
        EXPECT_EQ(scaler.Scale(source.View(AV_PIX_FMT_YUVJ420P), destination, SWS_AREA), 0);
    }
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(WarningsSeen, 0);
}

} // namespace
