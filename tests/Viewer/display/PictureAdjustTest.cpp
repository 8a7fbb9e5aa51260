/*
 * Checks the picture adjustments made through a loaded image library, and the brightness and
 * contrast tables apart from it. The fixture loads the library once for all its tests; Adjusted
 * then runs ProcessImage on a copy of a small grey picture and the result is compared byte for
 * byte. Other tests cover the copying variant, a library that was never loaded, and default
 * settings, which must change nothing.
 */
#include "Viewer/display/PictureAdjust.h"

#include "Viewer/display/AdjustTables.h"

#include "Platform/Modules.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// A 4 x 2 picture, bottom row first, three bytes a pixel.
Pixels Flat(int value)
{
    return Pixels(4 * 2 * 3, static_cast<std::uint8_t>(value));
}

// Columns of grey values, the same in both rows.
Pixels Columns(std::initializer_list<int> columns)
{
    // Three equal bytes per value make it grey, and two equal rows make the stored row order
    // irrelevant. Four columns give 24 bytes, the size of Flat, so the two can be compared.
    Pixels pixels;
    for (int row = 0; row < 2; ++row)
        for (int value : columns)
            pixels.insert(pixels.end(), 3, static_cast<std::uint8_t>(value));
    return pixels;
}

class PictureAdjustTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to come before Load, as it names the folder where the library is to be found.
        qarn::platform::AddInstallFolder(qarn::test::BinFolder());
        ASSERT_TRUE(s_library.Load()) << "the image library stand-in beside the programs";
    }

    // The pixels are taken by value because ProcessImage works in place; the caller's picture
    // stays as it was. Callers must pass two rows of the given width.
    static Pixels Adjusted(Pixels pixels, const ImageAdjustParams& settings, int width = 4)
    {
        ProcessImage(pixels.data(), width, 2, settings, s_library);
        return pixels;
    }

    static IplLibrary s_library;
};

IplLibrary PictureAdjustTest::s_library;

// Starts from the defaults, so only what the lambda sets differs. A generic lambda without
// captures converts to this function pointer.
ImageAdjustParams With(void (*set)(ImageAdjustParams&))
{
    ImageAdjustParams settings;
    set(settings);
    return settings;
}

TEST_F(PictureAdjustTest, EveryAdjustmentThroughTheLibraryGivesItsDocumentedResult)
{
    struct Case {
        const char* what;
        ImageAdjustParams settings;
        Pixels input;
        Pixels expected;
    };
    // Some results can be followed by hand. Brightness 150 moves a value half of the way to 255:
    // 100 + 155 / 2 = 177, cut to a whole number. Smoothing a flat 80 gives 80 * 9 / 8 = 90, so it
    // brightens slightly. Blur turns the neighbours 0, 0, 90 into 30 and 0, 90, 90 into 60. The
    // last case has the same result as equalisation alone; contrast 50 on top would have lifted
    // the 0 to 63.
    const Case cases[] = {
        {"brightness 250 whitens whatever came before",
         With([](auto& s) { s.brightness = 250; s.smooth = 1; }), Columns({0, 9, 90, 200}), Flat(255)},
        {"brightness 0 blackens", With([](auto& s) { s.brightness = 0; s.sharpen = 1; }), Columns({0, 9, 90, 200}),
         Flat(0)},
        {"brightness 150 lifts toward white", With([](auto& s) { s.brightness = 150; }), Columns({0, 100, 254, 255}),
         Columns({127, 177, 254, 255})},
        {"brightness 50 halves", With([](auto& s) { s.brightness = 50; }), Columns({1, 2, 200, 255}),
         Columns({0, 1, 100, 127})},
        {"contrast 0 is uniform grey", With([](auto& s) { s.contrast = 0; }), Columns({0, 9, 128, 255}), Flat(128)},
        {"contrast 50 pulls toward the middle", With([](auto& s) { s.contrast = 50; }), Columns({0, 128, 129, 255}),
         Columns({63, 128, 129, 192})},
        {"contrast 150 pushes away from it", With([](auto& s) { s.contrast = 150; }), Columns({100, 128, 140, 255}),
         Columns({47, 128, 163, 255})},
        {"contrast 200 splits at the middle", With([](auto& s) { s.contrast = 200; }), Columns({0, 127, 128, 129}),
         Columns({0, 0, 128, 255})},
        {"smoothing sums nine and divides by eight", With([](auto& s) { s.smooth = 1; }), Flat(80), Flat(90)},
        {"sharpening keeps a flat picture", With([](auto& s) { s.sharpen = 1; }), Flat(80), Flat(80)},
        {"sharpening steepens an edge", With([](auto& s) { s.sharpen = 1; }), Columns({0, 0, 90, 90}),
         Columns({0, 0, 157, 90})},
        {"the fixed filter steepens an edge", With([](auto& s) { s.fixedFilter = 1; }), Columns({0, 0, 90, 90}),
         Columns({0, 0, 180, 90})},
        {"blur averages the neighbourhood", With([](auto& s) { s.blur = 1; }), Columns({0, 0, 90, 90}),
         Columns({0, 30, 60, 90})},
        {"equalisation spreads two values to the ends", With([](auto& s) { s.equalize = 1; }),
         Columns({10, 10, 10, 200}), Columns({0, 0, 0, 255})},
        {"equalisation leaves no room for contrast", With([](auto& s) { s.equalize = 1; s.contrast = 50; }),
         Columns({10, 10, 10, 200}), Columns({0, 0, 0, 255})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Adjusted(c.input, c.settings), c.expected) << c.what;
}

TEST_F(PictureAdjustTest, GreyReplacesEveryPixelByItsLuma)
{
    // Pixels are three bytes in the order blue, green, red, so bytes 0, 5 and 7 fall in pixels 0,
    // 1 and 2 and give each one a single pure colour.
    Pixels pixels = Flat(0);
    pixels[0] = 255; // blue
    pixels[5] = 255; // red
    pixels[7] = 255; // green
    const Pixels grey = Adjusted(pixels, With([](auto& s) { s.grey = 1; }));
    // The usual weights 0.114, 0.299 and 0.587 of 255 give 29, 76 and 150 after rounding. The
    // fourth pixel stays black, and twelve bytes are one stored row.
    EXPECT_EQ(Pixels(grey.begin(), grey.begin() + 12), (Pixels{29, 29, 29, 76, 76, 76, 150, 150, 150, 0, 0, 0}));
}

// Six pixels make 18 bytes, not a multiple of four, so rows treated as padded to 20 would drift
// and run past the 36 bytes.
TEST_F(PictureAdjustTest, RowsNeedNoPaddingWhateverTheWidth)
{
    Pixels pixels(6 * 2 * 3, 200);
    EXPECT_EQ(Adjusted(pixels, With([](auto& s) { s.brightness = 50; }), 6), Pixels(6 * 2 * 3, 100));
}

TEST_F(PictureAdjustTest, ACopyIsAdjustedAndTheOriginalKept)
{
    const Pixels original = Flat(200);
    const Pixels copy = ProcessImageCopy(original.data(), 4, 2, With([](auto& s) { s.brightness = 50; }), s_library);
    EXPECT_EQ(original, Flat(200));
    EXPECT_EQ(copy, Flat(100));
}

TEST_F(PictureAdjustTest, WithoutTheLibraryNothingChanges)
{
    // Load is never called on this one.
    IplLibrary missing;
    Pixels pixels = Columns({0, 9, 90, 200});
    ImageAdjustParams everything{250, 0, 1, 1, 1, 1, 1, 1};
    // The copying variant signals failure by an empty result, whereas the variant that works in
    // place gives no sign and leaves the pixels alone.
    EXPECT_TRUE(ProcessImageCopy(pixels.data(), 4, 2, everything, missing).empty());
    ProcessImage(pixels.data(), 4, 2, everything, missing);
    EXPECT_EQ(pixels, Columns({0, 9, 90, 200}));
}

TEST_F(PictureAdjustTest, DefaultsAreInactiveAndChangeNothing)
{
    const ImageAdjustParams defaults;
    EXPECT_FALSE(defaults.IsActive());
    // One step away from the neutral value is enough to count as active.
    EXPECT_TRUE(With([](auto& s) { s.contrast = 99; }).IsActive());
    EXPECT_TRUE(With([](auto& s) { s.fixedFilter = 1; }).IsActive());
    EXPECT_EQ(Adjusted(Columns({0, 9, 90, 200}), defaults), Columns({0, 9, 90, 200}));
}

TEST(AdjustTables, BrightnessAndContrastCurvesAtKnownPoints)
{
    const AdjustValues brighter = BrightnessValues(150);
    EXPECT_EQ(brighter[0], 127);
    EXPECT_EQ(brighter[100], 177);
    EXPECT_EQ(brighter[255], 255);
    const AdjustValues darker = BrightnessValues(1);
    EXPECT_EQ(darker[255], 1);
    EXPECT_EQ(darker[100], 0);
    // 100 is neutral and maps each value to itself.
    EXPECT_EQ(BrightnessValues(100)[77], 77);

    // The curve has two middles: values from below gather at 127 and values from above at 128.
    const AdjustValues softer = ContrastValues(1); // weight 1: everything next to the middle
    EXPECT_EQ(softer[0], 127);
    EXPECT_EQ(softer[255], 128);
    const AdjustValues harder = ContrastValues(199); // weight 49: everything at the ends
    EXPECT_EQ(harder[129], 255);
    EXPECT_EQ(harder[126], 0);
    // 127 has distance zero from its own middle, so no weight moves it, while its neighbour 126
    // already falls to 0.
    EXPECT_EQ(harder[127], 127) << "the lower half measures its distance from 127";
    // Even beyond 200 the middle value 128 stays in place.
    EXPECT_EQ(ContrastValues(300)[128], 128);
}

} // namespace
