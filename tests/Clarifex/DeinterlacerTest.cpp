#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/FrameDeinterlacer.h"
#include "Clarifex/core/ProgressSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qarn::clarifex;

// A picture of 3-byte pixels whose channel 0 is `even` on even rows and
// `odd` on odd rows; channels 1 and 2 are the row number and 200.
std::vector<std::uint8_t> Fields(int width, int height, int even, int odd)
{
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(y % 2 == 0 ? even : odd);
            p[1] = static_cast<std::uint8_t>(y * 10);
            p[2] = 200;
        }
    return picture;
}

int At(const std::vector<std::uint8_t>& picture, int width, int x, int y, int channel = 0)
{
    return picture[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
}

struct MotionCase {
    const char* what;
    int previousOdd, currentOdd;
    int expected; // the rebuilt odd lines of channel 0
};

// The current even field is 100 everywhere, so its edge-directed value is
// 100; the measure m of a block is the mean of |P - N| + |P - S| + |N - S|
// over its pixels.
const MotionCase kMotion[] = {
    {"m = 4 keeps the temporal average", 98, 100, 99},
    {"m = 8 blends 0.3 of the edge value", 96, 100, 98},
    {"m = 20 takes the edge value", 90, 100, 100},
    {"m = 80 takes the edge value", 60, 62, 100},
};

TEST(FrameDeinterlacer, MotionDecidesBetweenTemporalAndEdgeValues)
{
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.what);
        const auto previous = Fields(8, 16, 100, c.previousOdd);
        const auto current = Fields(8, 16, 100, c.currentOdd);
        const auto out = DeinterlaceFrame(previous.data(), current.data(), 8, 16, nullptr);
        ASSERT_EQ(out.size(), current.size());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(At(out, 8, x, y), y % 2 == 0 ? 100 : c.expected) << x << "," << y;
    }
}

TEST(FrameDeinterlacer, ColumnsAndRowsOutsideWholeBlocksKeepTheTemporalAverage)
{
    // 10 columns and 9 field rows: blocks cover columns 0..7 and field rows 0..7.
    const auto previous = Fields(10, 18, 100, 90);
    const auto current = Fields(10, 18, 100, 100);
    const auto out = DeinterlaceFrame(previous.data(), current.data(), 10, 18, nullptr);
    EXPECT_EQ(At(out, 10, 7, 1), 100);
    EXPECT_EQ(At(out, 10, 8, 1), 95);
    EXPECT_EQ(At(out, 10, 9, 15), 95);
    EXPECT_EQ(At(out, 10, 3, 17), 95);
}

TEST(FrameDeinterlacer, OtherChannelsAverageTheRowsAboveAndBelow)
{
    const auto picture = Fields(8, 8, 50, 50);
    const auto out = DeinterlaceFrame(picture.data(), picture.data(), 8, 8, nullptr);
    EXPECT_EQ(At(out, 8, 2, 0, 1), 0);
    EXPECT_EQ(At(out, 8, 2, 1, 1), 10);  // (0 + 20) / 2
    EXPECT_EQ(At(out, 8, 2, 3, 1), 30);  // (20 + 40) / 2
    EXPECT_EQ(At(out, 8, 2, 7, 1), 60);  // the last field row averages with itself
    EXPECT_EQ(At(out, 8, 2, 5, 2), 200);
}

TEST(FrameDeinterlacer, SmallVerticalDifferenceAlwaysHalvesTheTwoValues)
{
    // Both lines of a two-row field are fine vertical stripes 0 / 250: a lot
    // of horizontal detail, no vertical difference.
    BytePlane field(2, 24);
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 24; ++x)
            field.Row(r)[x] = x % 2 == 0 ? 0 : 250;
    BytePlane frame(4, 24);
    EdgeDirectedInterpolate(field, frame, 0);
    for (int x = 8; x < 16; ++x) {
        EXPECT_EQ(frame.Row(0)[x], field.Row(0)[x]);
        EXPECT_EQ(frame.Row(1)[x], 125) << x;
    }
}

TEST(FrameDeinterlacer, MiddleOfThree)
{
    const int cases[][4] = {{1, 2, 3, 2}, {3, 1, 2, 2}, {1, 3, 0, 1}, {5, 5, 1, 5}, {-4, 9, 9, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(CEnhanceEngine::Median3(c[0], c[1], c[2]), c[3]);
}

TEST(FrameDeinterlacer, D1PicturesFitAndAnOddHeightKeepsTheCurrentLastRow)
{
    CEnhanceEngine engine{IplLibrary()};
    for (auto [width, height] : {std::pair{720, 576}, std::pair{704, 480}, std::pair{8, 17}}) {
        const auto previous = Fields(width, height, 100, 100);
        auto current = Fields(width, height, 100, 100);
        for (int x = 0; x < width; ++x)
            current[(static_cast<std::size_t>(height - 1) * width + x) * 3 + 1] = 7;
        const std::uint8_t* out = engine.DeinterlaceFrame(previous.data(), current.data(), width, height);
        ASSERT_NE(out, nullptr);
        const std::vector<std::uint8_t> result(out, out + current.size());
        EXPECT_EQ(At(result, width, width - 1, height - 2), 100);
        // An even height's last row averages the last even row with itself.
        const int lastRow = height % 2 ? 7 : At(current, width, width / 2, height - 2, 1);
        EXPECT_EQ(At(result, width, width / 2, height - 1, 1), lastRow) << width << "x" << height;
    }
}

class RecordedProgress : public ProgressSink {
public:
    void SetRange(int low, int high) override { range = {low, high}; }
    void SetPosition(int position) override { positions.push_back(position); }
    void Show(bool visible) override { shown.push_back(visible); }

    std::pair<int, int> range;
    std::vector<int> positions;
    std::vector<bool> shown;
};

TEST(FrameDeinterlacer, ProgressRunsOverTheHeightAndHidesAtTheEnd)
{
    RecordedProgress progress;
    const auto picture = Fields(8, 16, 10, 20);
    const auto out = DeinterlaceFrame(picture.data(), picture.data(), 8, 16, &progress);
    EXPECT_EQ(progress.range, (std::pair{0, 16}));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.positions.back(), 16);
    EXPECT_EQ(progress.shown, (std::vector<bool>{true, false}));
}

} // namespace
