/*
 * Runs small pictures through the enhancement filters and checks the bytes that come out. A run
 * goes through Create, LoadPicture, one operation and GetResult, in that order. The filters need
 * the image library, which the fixture loads before each test; an operation returns 1 when it has
 * worked, and 0 without the library or for a mask size it does not handle. AutoContrast stands
 * apart: it is static and changes three byte planes in place.
 */
#include "Clarifex/core/EnhanceEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using namespace qarn::clarifex;

class EnhanceEngineTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs its filters
    // without the library.
    void SetUp() override { ASSERT_TRUE(library.Load()) << "the image library stand-in beside the programs"; }

    // An engine for width x height with the given linear parameters.
    void Start(int width, int height, LinearParameters linear = {})
    {
        w = width;
        h = height;
        ASSERT_EQ(engine.Create(w, h, &linear, &noise, &contrast), 1);
    }

    // Loads the picture, applies one operation and copies the result out of the engine's buffer,
    // so the bytes stay valid after the next run or Destroy. The result has w x h x 3 bytes with
    // no row padding.
    std::vector<std::uint8_t> Run(int (CEnhanceEngine::*operation)(), const std::vector<std::uint8_t>& picture,
                                  int expectedResult = 1)
    {
        EXPECT_EQ(engine.LoadPicture(picture.data()), 1);
        EXPECT_EQ((engine.*operation)(), expectedResult);
        const std::uint8_t* result = engine.GetResult();
        return {result, result + static_cast<std::size_t>(w) * h * 3};
    }

    std::vector<std::uint8_t> Grey(int value) const { return std::vector<std::uint8_t>(w * h * 3, value); }

    IplLibrary library;
    // Members are built in the order they are declared, so `library` must stay above the engine
    // that is constructed from it.
    CEnhanceEngine engine{library};
    NoiseParameters noise;
    ContrastParameters contrast;
    int w = 0, h = 0;
};

struct UniformCase {
    const char* name;
    int (CEnhanceEngine::*operation)();
    int low, high; // the range every byte of a grey 100 picture ends in
};

const UniformCase kUniform[] = {
    {"Median", &CEnhanceEngine::Median, 100, 100},
    {"SmoothConvolution", &CEnhanceEngine::SmoothConvolution, 99, 100},
    {"Sharpenconv", &CEnhanceEngine::SharpenConvolution, 100, 100},
    {"Gaussian", &CEnhanceEngine::Gaussian, 100, 100},
    {"Sharpen", &CEnhanceEngine::Sharpen, 100, 100},
    {"Gray", &CEnhanceEngine::Gray, 100, 100},
    {"STAdaptiveDenoise", &CEnhanceEngine::STAdaptiveDenoise, 124, 124},
};

TEST_F(EnhanceEngineTest, AGrey100PictureThroughEveryOperation)
{
    // 8 pixels make rows of 24 bytes; 5 pixels rows of 15, which the library
    // pads to 16.
    for (int width : {8, 5}) {
        Start(width, 6);
        for (const UniformCase& c : kUniform) {
            SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
            for (std::uint8_t byte : Run(c.operation, Grey(100))) {
                ASSERT_GE(byte, c.low);
                ASSERT_LE(byte, c.high);
            }
        }
        // The engine is created again for the next width, so the old size is given up first.
        engine.Destroy();
    }
}

// Smoothing gives the neighbourhood mean: a bright grey stays as bright at
// either mask size the option sheet offers.
TEST_F(EnhanceEngineTest, SmoothingKeepsBrightGreys)
{
    // The scales are cut to whole numbers, 2040 / 9 to 226 and 2040 / 25 to 81. The 5 x 5 mask
    // therefore loses more: 255 x 81 / 81.6 is about 253.1, still within two levels.
    for (int mask : {3, 5}) {
        LinearParameters linear;
        linear.convSmoothing = mask;
        Start(8, 6, linear);
        for (int grey : {100, 200, 240, 255}) {
            SCOPED_TRACE("grey " + std::to_string(grey) + " at mask " + std::to_string(mask));
            for (std::uint8_t byte : Run(&CEnhanceEngine::SmoothConvolution, Grey(grey))) {
                // The shift by 3 and the scale 2040 / (k x k), rounded down,
                // lose up to two levels.
                ASSERT_GE(byte, grey - 2);
                ASSERT_LE(byte, grey);
            }
        }
        engine.Destroy();
    }
}

TEST_F(EnhanceEngineTest, PaddedRowsGoInAndComeOutWhole)
{
    Start(5, 3);
    std::vector<std::uint8_t> picture(5 * 3 * 3);
    // All 45 bytes differ, so a row shifted by the padding from 15 to 16 bytes would show. No
    // operation runs, which leaves only the copies in and out under test.
    std::iota(picture.begin(), picture.end(), 1);
    ASSERT_EQ(engine.LoadPicture(picture.data()), 1);
    const std::uint8_t* result = engine.GetResult();
    EXPECT_EQ(std::vector<std::uint8_t>(result, result + picture.size()), picture);
}

TEST_F(EnhanceEngineTest, GrayGivesEqualChannels)
{
    Start(4, 2);
    std::vector<std::uint8_t> picture(4 * 2 * 3);
    // The three channels of each input pixel differ, so equal channels can only come from the
    // operation.
    std::iota(picture.begin(), picture.end(), 40);
    const auto result = Run(&CEnhanceEngine::Gray, picture);
    for (std::size_t i = 0; i < result.size(); i += 3) {
        EXPECT_EQ(result[i], result[i + 1]) << i;
        EXPECT_EQ(result[i], result[i + 2]) << i;
    }
}

struct SizeCase {
    int size;
    int anchor;
};

TEST_F(EnhanceEngineTest, MaskAnchorsAndUnhandledSizesChangeNothing)
{
    // An anchor of -1 marks a size without a mask. Sizes above 5 do not use their middle but fall
    // back to 1.
    const SizeCase anchors[] = {{0, -1}, {1, -1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {7, 1}, {9, 1}};
    for (const SizeCase& c : anchors)
        EXPECT_EQ(MaskAnchor(c.size), c.anchor) << c.size;

    LinearParameters unhandled;
    unhandled.medianFilter = 1;
    unhandled.convSmoothing = 0;
    unhandled.convSharpenning = 1;
    // MaskAnchor does give 4 an anchor, so here the Gaussian's own choice of sizes refuses it.
    unhandled.gaussian = 4;
    Start(6, 4, unhandled);
    std::vector<std::uint8_t> picture(6 * 4 * 3);
    std::iota(picture.begin(), picture.end(), 0);
    // A refused operation returns 0, yet GetResult still delivers the loaded picture.
    for (auto operation : {&CEnhanceEngine::Median, &CEnhanceEngine::SmoothConvolution,
                           &CEnhanceEngine::SharpenConvolution, &CEnhanceEngine::Gaussian})
        EXPECT_EQ(Run(operation, picture, 0), picture);
}

TEST_F(EnhanceEngineTest, LargeMasksAnchorAtOneSoTheResultShiftsTowardsTheTopLeft)
{
    LinearParameters linear;
    linear.medianFilter = 7;
    Start(14, 8, linear);
    std::vector<std::uint8_t> picture(14 * 8 * 3, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 3; x <= 8; ++x)
            for (int c = 0; c < 3; ++c)
                picture[(y * 14 + x) * 3 + c] = 255; // a bright band over x = 3 .. 8
    const auto result = Run(&CEnhanceEngine::Median, picture);
    // The 7-wide window covers x - 1 .. x + 5, so the band moves left by 2.
    std::vector<int> row;
    // A pixel turns bright when at least 4 of its 7 columns are. At x = 1 the window 0 .. 6 holds
    // the bright columns 3 to 6, and at x = 6 the window 5 .. 11 holds 5 to 8; at x = 0 and x = 7
    // only three are bright.
    for (int x = 0; x < 14; ++x)
        row.push_back(result[(4 * 14 + x) * 3]);
    EXPECT_EQ(row, (std::vector<int>{0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EnhanceEngineTest, MedianRemovesASpike)
{
    Start(5, 5);
    auto picture = Grey(30);
    // Only channel 1 of the centre pixel is raised, and a single outlier cannot become the middle
    // value of its neighbourhood.
    picture[(2 * 5 + 2) * 3 + 1] = 250;
    EXPECT_EQ(Run(&CEnhanceEngine::Median, picture), Grey(30));
}

TEST(EnhanceEngineWithoutLibrary, FiltersReportZero)
{
    IplLibrary missing;
    CEnhanceEngine engine(missing);
    LinearParameters linear;
    NoiseParameters noise;
    ContrastParameters contrast;
    // Create succeeds even without the library, so its result does not promise working filters.
    // LoadPicture is the first call to report 0, and GetResult then returns null, which a caller
    // must check before copying.
    EXPECT_EQ(engine.Create(8, 4, &linear, &noise, &contrast), 1);
    std::vector<std::uint8_t> picture(8 * 4 * 3, 9);
    EXPECT_EQ(engine.LoadPicture(picture.data()), 0);
    for (auto operation : {&CEnhanceEngine::Median, &CEnhanceEngine::SmoothConvolution,
                           &CEnhanceEngine::SharpenConvolution, &CEnhanceEngine::Gaussian, &CEnhanceEngine::Sharpen,
                           &CEnhanceEngine::Gray, &CEnhanceEngine::STAdaptiveDenoise})
        EXPECT_EQ((engine.*operation)(), 0);
    EXPECT_EQ(engine.GetResult(), nullptr);
}

struct ContrastCase {
    const char* what;
    std::vector<int> values; // spread evenly over the plane
    std::vector<int> expected;
};

// The marks lie one level inside the outer values, so 50, 100, 150 gives 51 and 149. The middle
// value becomes (100 - 51) x 255 / 98 = 127.5, cut to 127. With 99, 100, 101 both marks are 100.
const ContrastCase kContrast[] = {
    {"all 100 become 255", {100}, {255}},
    {"all 220: the raised high mark sends them to 0", {220}, {0}},
    {"all 0 stay", {0}, {0}},
    {"all 255 stay", {255}, {255}},
    {"marks that meet map their value to 0", {99, 100, 101}, {0, 0, 255}},
    {"a stretch between the marks", {50, 100, 150}, {0, 127, 255}},
};

TEST(EnhanceEngineContrast, AutoContrastStretchesEachPlane)
{
    for (const ContrastCase& c : kContrast) {
        SCOPED_TRACE(c.what);
        const int count = 300;
        // The second and third planes hold constant values, which shows that each plane is
        // stretched by its own marks and not by shared ones.
        std::vector<std::uint8_t> plane(count), second(count, 100), third(count, 220);
        // Splits the plane into equal runs: three values fill 100 bytes each, and the check below
        // reads the first byte of each run.
        for (int i = 0; i < count; ++i)
            plane[i] = static_cast<std::uint8_t>(c.values[i * c.values.size() / count]);
        CEnhanceEngine::AutoContrast(plane.data(), second.data(), third.data(), 10, 30);
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(plane[k * count / c.values.size()], c.expected[k]) << c.values[k];
        EXPECT_EQ(second[0], 255);
        EXPECT_EQ(third[0], 0);
    }
}

TEST(EnhanceEngineContrast, AHighMarkIn201To244IsRaisedBy10)
{
    // 0 and 210 in equal parts, one 215: low mark 1, high mark 209 -> 219.
    std::vector<std::uint8_t> plane(200, 0);
    std::fill(plane.begin() + 100, plane.end(), 210);
    // One 215 in 200 bytes is too rare to move the high mark, which still comes from the 210s.
    plane[199] = 215;
    std::vector<std::uint8_t> other(200, 0);
    // The same plane serves as second and third and is processed twice, which is harmless because
    // an all-zero plane stays zero.
    CEnhanceEngine::AutoContrast(plane.data(), other.data(), other.data(), 10, 20);
    // (210 - 1) x 255 / 218 = 244.5; (215 - 1) x 255 / 218 = 250.3.
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[100], 244);
    EXPECT_EQ(plane[199], 250);
}

} // namespace
