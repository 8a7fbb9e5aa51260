/*
 * Runs a set of IPL image calls on tiny pictures whose results can be worked out by hand. Colour,
 * Grey and the helpers built on them hand back an owning Image, Pixel and SetGrey write the input,
 * and Plane or Pixels copies the result out without the padding at the row ends. Fixed numbers pin
 * down rounding, saturation, repeated edges and anchors, while PlainConvolution works out a slow
 * second answer for larger kernels. Several refusals show only in a destination left as it was, so
 * those tests read the pixels back.
 */
#include "Outside/ipl/IplImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// IPL_IMAGE_ALL asks for header and pixels together. unique_ptr skips the deleter for null, so a
// refused header needs no check here.
struct ImageDeleter {
    void operator()(IplImage* image) const { iplDeallocate(image, IPL_IMAGE_ALL); }
};
using Image = std::unique_ptr<IplImage, ImageDeleter>;

// Bytes lie blue, green, red, so channel 0 is blue and channel 2 red. The arguments 1 and 0 of the
// allocation fill the picture with black; tests that set only a few pixels depend on it.
Image Colour(int width, int height)
{
    Image image(iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", IPL_DATA_ORDER_PIXEL, IPL_ORIGIN_BL,
                                     IPL_ALIGN_DWORD, width, height));
    iplAllocateImage(image.get(), 1, 0);
    return image;
}

Image Grey(int width, int height)
{
    Image image(iplCreateImageHeader(1, 0, IPL_DEPTH_8U, "GRAY", "GRAY", IPL_DATA_ORDER_PIXEL, IPL_ORIGIN_BL,
                                     IPL_ALIGN_DWORD, width, height));
    iplAllocateImage(image.get(), 1, 0);
    return image;
}

// Rows are padded to four bytes, hence widthStep: in a colour picture 3 pixels wide, row 1 starts
// at byte 12, not 9. Nothing checks the range, so x and y must lie inside the picture.
std::uint8_t* Pixel(IplImage* image, int x, int y)
{
    return image->imageData + y * image->widthStep + x * image->channels;
}

void SetGrey(IplImage* image, int x, int y, int value)
{
    for (int c = 0; c < image->channels; ++c)
        Pixel(image, x, y)[c] = static_cast<std::uint8_t>(value);
}

// One channel of a colour image, row by row.
std::vector<std::vector<int>> Plane(IplImage* image, int channel = 0)
{
    std::vector<std::vector<int>> rows(image->height, std::vector<int>(image->width));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            rows[y][x] = Pixel(image, x, y)[channel];
    return rows;
}

// lut holds bare pointers into the two vectors, so the lut of a copied Table would still point
// into the original. Keep each Table in place and pass the address of its lut.
struct Table {
    std::vector<int> keys, values;
    IplLUT lut{};
    explicit Table(int count) : keys(count), values(count)
    {
        std::iota(keys.begin(), keys.end(), 0);
        lut = {count, keys.data(), values.data(), nullptr, IPL_LUT_LOOKUP};
    }
};

TEST(IplStandIn, HeadersAlignRowsAndRefuseWhatTheyCannotDescribe)
{
    // 5 pixels of 3 bytes make 15, rounded up to 16 for the four-byte boundary, and two such rows
    // make 32. imageData stays null until pixels are allocated or attached.
    Image image(iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", 0, IPL_ORIGIN_BL, IPL_ALIGN_DWORD, 5, 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->widthStep, 16);
    EXPECT_EQ(image->imageSize, 32);
    EXPECT_EQ(image->imageData, nullptr);
    // Each call spoils one argument of a valid one: two channels, a depth of 16, a width of 0, an
    // alignment of 3.
    EXPECT_EQ(iplCreateImageHeader(2, 0, IPL_DEPTH_8U, "RGB", "BGR", 0, 1, 4, 5, 2), nullptr);
    EXPECT_EQ(iplCreateImageHeader(3, 0, 16, "RGB", "BGR", 0, 1, 4, 5, 2), nullptr);
    EXPECT_EQ(iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", 0, 1, 4, 0, 2), nullptr);
    EXPECT_EQ(iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", 0, 1, 3, 5, 2), nullptr);
}

TEST(IplStandIn, AHeaderOverTheCallersPixelsNeverFreesThem)
{
    // Rows of 12 bytes already end on a four-byte boundary, so the 24 bytes match the header
    // exactly and index 23 is the last channel of the last pixel.
    std::vector<std::uint8_t> picture(4 * 2 * 3, 9);
    IplImage* header = iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", 0, IPL_ORIGIN_BL, 4, 4, 2);
    header->imageData = picture.data();
    iplSet(header, 77);
    // Even when told to release everything, the call must leave these pixels alone: the vector
    // frees them itself, and the check below still reads them.
    iplDeallocate(header, IPL_IMAGE_ALL);
    EXPECT_EQ(picture[23], 77);
}

TEST(IplStandIn, GreyIsRec601LumaAndComesBackWithItsFactors)
{
    // Full primaries show the weights: 0.299 x 255 = 76.2, 0.587 x 255 = 149.7 and 0.114 x 255 =
    // 29.1, rounded to 76, 150 and 29.
    Image colour = Colour(3, 1);
    Pixel(colour.get(), 0, 0)[2] = 255; // red
    Pixel(colour.get(), 1, 0)[1] = 255; // green
    Pixel(colour.get(), 2, 0)[0] = 255; // blue
    Image grey = Grey(3, 1);
    iplColorToGray(colour.get(), grey.get());
    EXPECT_EQ(Plane(grey.get()), (std::vector<std::vector<int>>{{76, 150, 29}}));

    // The factors come red, green, blue while the bytes lie blue first, so 1.0 acts on channel 2
    // and 2.0 on channel 0. 150 x 2.0 is held at 255, and 29 x 0.5 = 14.5 comes out as 14.
    iplGrayToColor(grey.get(), colour.get(), 1.0f, 0.5f, 2.0f);
    EXPECT_EQ(Plane(colour.get(), 2), (std::vector<std::vector<int>>{{76, 150, 29}}));
    EXPECT_EQ(Plane(colour.get(), 1), (std::vector<std::vector<int>>{{38, 75, 14}}));
    EXPECT_EQ(Plane(colour.get(), 0), (std::vector<std::vector<int>>{{152, 255, 58}}));

    // One factor for all three channels: each is the same scaled grey.
    const std::pair<float, std::vector<int>> sameFactor[] = {{1.0f, {76, 150, 29}}, {0.5f, {38, 75, 14}},
                                                              {2.0f, {152, 255, 58}}};
    for (const auto& [factor, expected] : sameFactor) {
        iplGrayToColor(grey.get(), colour.get(), factor, factor, factor);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(Plane(colour.get(), channel), (std::vector<std::vector<int>>{expected})) << factor;
    }
}

TEST(IplStandIn, HistogramAndEqualisationWorkPerChannel)
{
    Image image = Colour(4, 1);
    for (int x = 0; x < 4; ++x)
        SetGrey(image.get(), x, 0, x == 3 ? 200 : 10);
    Pixel(image.get(), 0, 0)[1] = 90; // green: 90, 10, 10, 200
    Table blue(256), green(256), red(256);
    IplLUT* tables[] = {&blue.lut, &green.lut, &red.lut};
    iplComputeHisto(image.get(), tables);
    EXPECT_EQ(blue.values[10], 3);
    EXPECT_EQ(blue.values[200], 1);
    EXPECT_EQ(green.values[90], 1);

    Image out = Colour(4, 1);
    // The expected values follow from running counts with the lowest one taken off. Green counts
    // 2, 3 and 4 for 10, 90 and 200, so 90 becomes (3 - 2) / (4 - 2) x 255 = 127.5, rounded to
    // 128. Blue counts only 3 and 4, which gives 0 and 255.
    iplHistoEqualize(image.get(), out.get(), tables);
    EXPECT_EQ(Plane(out.get(), 0), (std::vector<std::vector<int>>{{0, 0, 0, 255}}));
    EXPECT_EQ(Plane(out.get(), 1), (std::vector<std::vector<int>>{{128, 0, 0, 255}}));

    Image flat = Colour(2, 1);
    SetGrey(flat.get(), 0, 0, 60);
    SetGrey(flat.get(), 1, 0, 60);
    // The tables were used before, so counting has to start afresh; leftover entries would make
    // the flat picture look like one with several values.
    iplComputeHisto(flat.get(), tables);
    // out is four pixels wide and still holds 0 here from the call above; a written pixel would
    // show 60.
    iplHistoEqualize(flat.get(), out.get(), tables);
    EXPECT_EQ(Pixel(out.get(), 0, 0)[0], 0) << "wrong size: destination untouched";
    Image flatOut = Colour(2, 1);
    // With a single value the lowest running count equals the number of pixels, so the formula
    // above would divide 0 by 0.
    iplHistoEqualize(flat.get(), flatOut.get(), tables);
    EXPECT_EQ(Plane(flatOut.get()), (std::vector<std::vector<int>>{{60, 60}})) << "a single value stays";
}

TEST(IplStandIn, ContrastStretchLooksUpEveryValueAndSaturates)
{
    Image image = Colour(3, 1);
    SetGrey(image.get(), 0, 0, 0);
    SetGrey(image.get(), 1, 0, 100);
    SetGrey(image.get(), 2, 0, 255);
    // Only places 0 to 255 are filled below; the last one stays 0, and no byte can select it.
    Table table(257);
    for (int i = 0; i < 256; ++i)
        table.values[i] = 2 * i;
    IplLUT* tables[] = {&table.lut, &table.lut, &table.lut, &table.lut};
    Image out = Colour(3, 1);
    // 2 x 255 = 510 is held at 255 and does not wrap to 254.
    iplContrastStretch(image.get(), out.get(), tables);
    EXPECT_EQ(Plane(out.get(), 1), (std::vector<std::vector<int>>{{0, 200, 255}}));
}

TEST(IplStandIn, ConvolutionShiftsDownAndRepeatsEdges)
{
    // Each 3 x 3 window takes in the centre exactly once, so every result is 255 >> 3 = 31, with
    // 31.9 cut down and not rounded.
    Image image = Colour(3, 3);
    SetGrey(image.get(), 1, 1, 255);
    int smoothing[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    IplConvKernel* kernel = iplCreateConvKernel(3, 3, 1, 1, smoothing, 3);
    ASSERT_TRUE(kernel);
    Image out = Colour(3, 3);
    iplConvolve2D(image.get(), out.get(), &kernel, 1, IPL_SUM);
    EXPECT_EQ(Plane(out.get()), (std::vector<std::vector<int>>{{31, 31, 31}, {31, 31, 31}, {31, 31, 31}}));
    iplDeleteConvKernel(kernel);

    Image flat = Colour(3, 3);
    iplSet(flat.get(), 90);
    // The weights add up to 12 - 8 = 4 and the shift of 2 divides by 4, so a flat 90 stays 90.
    int sharpening[] = {-1, -1, -1, -1, 12, -1, -1, -1, -1};
    kernel = iplCreateConvKernel(3, 3, 1, 1, sharpening, 2);
    iplConvolve2D(flat.get(), out.get(), &kernel, 1, IPL_SUM);
    EXPECT_EQ(Plane(out.get()), Plane(flat.get())) << "a flat picture stays flat, edges included";
    // The centre gives 12 x 255 >> 2 = 765, held at 255; its neighbours give -255 >> 2 = -64, held
    // at 0.
    iplConvolve2D(image.get(), out.get(), &kernel, 1, IPL_SUM);
    EXPECT_EQ(Plane(out.get()), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}));
    iplDeleteConvKernel(kernel);

    EXPECT_EQ(iplCreateConvKernel(3, 3, 3, 1, smoothing, 0), nullptr) << "anchor outside";
}

// A picture of every channel different, noisy enough that sums cross zero
// and 255 under the kernels below.
Image Noisy(int width, int height, int channels)
{
    Image image = channels == 3 ? Colour(width, height) : Grey(width, height);
    // The fixed seed gives the same picture in each run, so a failure can be repeated.
    unsigned state = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * channels; ++x) {
            state = state * 1103515245u + 12345u;
            // The shift drops the low bits, which in a generator of this kind repeat after short
            // cycles.
            image->imageData[y * image->widthStep + x] = static_cast<std::uint8_t>(state >> 23);
        }
    return image;
}

// The convolution written out: each kernel's sum of value x the pixel at
// (x + anchorX - i, y + anchorY - j), edges repeated, floored after the
// shift; the kernels' results added and saturated.
std::vector<std::uint8_t> PlainConvolution(IplImage* image, const std::vector<IplConvKernel*>& kernels)
{
    const int width = image->width, height = image->height, channels = image->channels;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Clamped only after the last kernel, so a negative result of one kernel can
                // cancel a positive one of another.
                long long total = 0;
                for (const IplConvKernel* k : kernels) {
                    long long sum = 0;
                    for (int j = 0; j < k->rows; ++j)
                        for (int i = 0; i < k->columns; ++i) {
                            // Subtracting i mirrors the kernel: with anchorX 1, column 0 weighs
                            // the pixel at x + 1. The clamp repeats the border pixel however far
                            // outside the window reaches.
                            const int sx = std::clamp(x + k->anchorX - i, 0, width - 1);
                            const int sy = std::clamp(y + k->anchorY - j, 0, height - 1);
                            sum += static_cast<long long>(k->values[j * k->columns + i]) * Pixel(image, sx, sy)[c];
                        }
                    // Each kernel is shifted on its own, rounding down: -1 shifted by 1 stays -1,
                    // where a division would give 0. Two sums of 1 shifted by 1 add up to 0, while
                    // adding first would give 1.
                    total += sum >> k->shiftRight;
                }
                out.push_back(static_cast<std::uint8_t>(std::clamp(total, 0LL, 255LL)));
            }
    return out;
}

// Row, column, channel is also the order in which PlainConvolution pushes its results, so the two
// vectors compare element by element.
std::vector<std::uint8_t> Pixels(IplImage* image)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width * image->channels; ++x)
            pixels.push_back(Pixel(image, 0, y)[x]);
    return pixels;
}

TEST(IplStandIn, ConvolutionMatchesTheSumWrittenOut)
{
    struct KernelCase {
        int columns, rows, anchorX, anchorY, shift;
        std::vector<int> values;
    };
    struct Case {
        const char* name;
        int width, height, channels;
        std::vector<KernelCase> kernels;
    };
    std::vector<int> wide(7 * 2);
    std::iota(wide.begin(), wide.end(), -6);
    const std::vector<int> box5(25, 1);
    // The separable case is the column (1, 2, -1) times the row (1, -2, 1). 300000 does not fit in
    // 16 bits, and a kernel of 5 columns on 3 pixels reaches past the edge at every position.
    const Case cases[] = {
        {"smoothing", 13, 9, 3, {{3, 3, 1, 1, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}}}},
        {"high pass", 13, 9, 3, {{3, 3, 1, 1, 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}}}},
        {"off-centre box", 11, 7, 3, {{5, 5, 1, 1, 3, box5}}},
        {"asymmetric, negative sums floored", 9, 8, 3, {{7, 2, 5, 0, 2, wide}}},
        {"separable with signs", 10, 6, 1, {{3, 3, 0, 2, 1, {1, -2, 1, 2, -4, 2, -1, 2, -1}}}},
        {"wider than the picture", 3, 2, 3, {{5, 3, 4, 2, 1, {1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 0, 9, 0, 0}}}},
        {"large weights", 8, 5, 1, {{2, 2, 0, 0, 12, {300000, -200000, 50000, 70000}}}},
        {"two kernels added", 12, 7, 3,
         {{3, 1, 1, 0, 1, {-1, 0, 1}}, {1, 3, 0, 1, 1, {-1, 0, 1}}}},
    };
    for (const Case& c : cases) {
        Image image = Noisy(c.width, c.height, c.channels);
        Image out = c.channels == 3 ? Colour(c.width, c.height) : Grey(c.width, c.height);
        std::vector<IplConvKernel*> kernels;
        for (const KernelCase& k : c.kernels) {
            kernels.push_back(iplCreateConvKernel(k.columns, k.rows, k.anchorX, k.anchorY, k.values.data(), k.shift));
            ASSERT_TRUE(kernels.back()) << c.name;
        }
        // Worked out first because the in-place call below overwrites image.
        const auto expected = PlainConvolution(image.get(), kernels);
        iplConvolve2D(image.get(), out.get(), kernels.data(), static_cast<int>(kernels.size()), IPL_SUM);
        EXPECT_EQ(Pixels(out.get()), expected) << c.name;
        // With source and destination the same, each sum must still see the original neighbours
        // and not results already written.
        iplConvolve2D(image.get(), image.get(), kernels.data(), static_cast<int>(kernels.size()), IPL_SUM);
        EXPECT_EQ(Pixels(image.get()), expected) << c.name << ", in place";
        for (IplConvKernel* k : kernels)
            iplDeleteConvKernel(k);
    }
}

TEST(IplStandIn, FixedSharpenAndBlurOnASinglePoint)
{
    // With edges repeated, corner (0, 0) meets itself above and to the left: 5 x 20 - 20 - 20 =
    // 60. The centre is 5 x 100 = 500, held at 255, and (1, 0) is 0 - 20 - 100, held at 0.
    Image image = Colour(3, 3);
    SetGrey(image.get(), 1, 1, 100);
    SetGrey(image.get(), 0, 0, 20);
    Image out = Colour(3, 3);
    ASSERT_EQ(iplFixedFilter(image.get(), out.get(), IPL_SHARPEN_3x3), 0);
    // 5 x centre minus the four edge neighbours; corners see the point only
    // diagonally and keep their own value times 5 minus their neighbours.
    EXPECT_EQ(Plane(out.get()), (std::vector<std::vector<int>>{{60, 0, 0}, {0, 255, 0}, {0, 0, 0}}));
    EXPECT_EQ(iplFixedFilter(image.get(), out.get(), 3), -1);

    Image point = Colour(3, 3);
    SetGrey(point.get(), 1, 1, 255);
    // A true mean: 255 / 9 = 28.3 gives 28, against 31 for the smoothing kernel that shifts by 3.
    iplBlur(point.get(), out.get(), 3, 3, 1, 1);
    EXPECT_EQ(Plane(out.get()), (std::vector<std::vector<int>>{{28, 28, 28}, {28, 28, 28}, {28, 28, 28}}));
}

TEST(IplStandIn, CallsWithoutUsableImagesChangeNothing)
{
    Image image = Colour(2, 2);
    iplSet(image.get(), 5);
    Image other = Colour(3, 3);
    // In turn: sizes that differ, no source, a grey destination with three channels, no tables,
    // and null images. The known contents 5 and 0 would show a write.
    iplBlur(image.get(), other.get(), 3, 3, 1, 1);
    iplBlur(nullptr, image.get(), 3, 3, 1, 1);
    iplColorToGray(image.get(), image.get());
    iplContrastStretch(image.get(), image.get(), nullptr);
    iplSet(nullptr, 1);
    iplDeallocate(nullptr, IPL_IMAGE_ALL);
    EXPECT_EQ(Plane(image.get()), (std::vector<std::vector<int>>{{5, 5}, {5, 5}}));
    EXPECT_EQ(Plane(other.get()), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

// Shared by two tests: b is a factor in 255ths when scaling, and the second picture's value when
// adding.
struct ByteCase {
    int a, b, expected;
};

TEST(IplStandIn, MultiplyScaleRoundsToTheNearestAndSaturates)
{
    // 100 x 226 / 255 = 88.6 gives 89, 1 x 127 / 255 = 0.498 gives 0, and 255 x 283 / 255 = 283 is
    // held at 255.
    const ByteCase cases[] = {{100, 226, 89}, {100, 255, 100}, {1, 127, 0}, {2, 127, 1}, {100, 283, 111},
                              {255, 283, 255}, {0, 1000, 0}};
    for (const ByteCase& c : cases) {
        Image source = Colour(2, 1), out = Colour(2, 1);
        iplSet(source.get(), c.a);
        iplMultiplySScale(source.get(), out.get(), c.b);
        EXPECT_EQ(Plane(out.get(), 2), (std::vector<std::vector<int>>{{c.expected, c.expected}})) << c.a << " x " << c.b;
    }
}

TEST(IplStandIn, MultiplyScaleGivesTheWrittenOutValueForEveryByte)
{
    // A factor of 255 leaves a byte as it is. 0x7fffff x 255 = 2139094785 lies just below 2^31,
    // the limit of a signed 32-bit product.
    for (const int value : {0, 1, 127, 226, 255, 256, 257, 283, 0x7fffff}) {
        Image source = Grey(256, 1), out = Grey(256, 1);
        for (int p = 0; p < 256; ++p)
            SetGrey(source.get(), p, 0, p);
        iplMultiplySScale(source.get(), out.get(), value);
        // Adding 127 before the division rounds to the nearest; 255 is odd, so an exact half
        // cannot occur.
        for (int p = 0; p < 256; ++p)
            ASSERT_EQ(Pixel(out.get(), p, 0)[0], std::min(255LL, (p * static_cast<long long>(value) + 127) / 255))
                << p << " x " << value;
    }
}

TEST(IplStandIn, AddSaturatesPerByte)
{
    const ByteCase cases[] = {{10, 20, 30}, {200, 100, 255}, {255, 0, 255}};
    for (const ByteCase& c : cases) {
        Image first = Colour(3, 2), second = Colour(3, 2), out = Colour(3, 2);
        iplSet(first.get(), c.a);
        iplSet(second.get(), c.b);
        iplAdd(first.get(), second.get(), out.get());
        // The last pixel of the second row comes out right only if the padding after the first
        // row's 9 bytes is stepped over.
        EXPECT_EQ(Pixel(out.get(), 2, 1)[1], c.expected) << c.a << " + " << c.b;
    }
    Image small = Colour(2, 2), out = Colour(3, 2);
    iplAdd(small.get(), out.get(), out.get());
    EXPECT_EQ(Pixel(out.get(), 0, 0)[0], 0) << "sizes differ: nothing written";
}

// A 5 x 5 grey plane with values row by row.
Image GreyPicture(const std::vector<std::vector<int>>& rows)
{
    // The size comes from rows, which needs at least one row and rows of equal length. All three
    // channels get the same value, so a test may check any of them.
    Image image = Colour(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            SetGrey(image.get(), x, y, rows[y][x]);
    return image;
}

TEST(IplStandIn, MedianRemovesASpikeRepeatsEdgesAndHonoursTheAnchor)
{
    // At (3, 2) the column past the right edge is repeated, so the window holds five 90s and four
    // 10s and the 90 stays. The 250 is alone in every window and vanishes.
    Image image = GreyPicture({{10, 10, 10, 10}, {10, 250, 10, 10}, {10, 10, 10, 90}, {10, 10, 90, 90}});
    Image out = Colour(4, 4);
    iplMedianFilter(image.get(), out.get(), 3, 3, 1, 1);
    EXPECT_EQ(Plane(out.get(), 1),
              (std::vector<std::vector<int>>{{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 90}, {10, 10, 90, 90}}));

    // Anchor (0, 0): the window reaches right and down only.
    Image ramp = GreyPicture({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    // At (0, 0) the window holds 1 2 3, 5 6 7, 9 10 11, with 6 in the middle. At (2, 0) the last
    // column counts twice, 3 4 4, 7 8 8, 11 12 12, which gives 8.
    iplMedianFilter(ramp.get(), out.get(), 3, 3, 0, 0);
    EXPECT_EQ(Plane(out.get(), 0)[0], (std::vector<int>{6, 7, 8, 8}));
    EXPECT_EQ(Plane(out.get(), 0)[3], (std::vector<int>{14, 15, 16, 16}));

    // An even window takes the upper of the two middle values.
    iplMedianFilter(ramp.get(), out.get(), 2, 1, 0, 0);
    // Row 1 is 5 6 7 8: the pair 5 and 6 gives 6, and the last pixel pairs with its own repeat.
    EXPECT_EQ(Plane(out.get(), 2)[1], (std::vector<int>{6, 7, 8, 8}));

    const auto before = Plane(out.get(), 0);
    iplMedianFilter(ramp.get(), out.get(), 3, 3, 3, 1);
    EXPECT_EQ(Plane(out.get(), 0), before) << "anchor outside the window: nothing written";
}

TEST(IplStandIn, FixedGaussiansAreBinomialsRoundedHalfUp)
{
    // The weights are products of 1 2 1 over 16 and of 1 4 6 4 1 over 256. A point of 255 gives
    // 255 x 4 / 16 = 63.75, so 64, and 255 x 36 / 256 = 35.9, so 36. A point of 8 leaves exactly
    // 0.5 in the corner, which must become 1.
    struct Case {
        int filter, point, centre, side, corner;
    };
    // A point on a black 5 x 5 picture: the centre, its right neighbour and
    // the corner of the 3 x 3 around it.
    const Case cases[] = {{IPL_GAUSSIAN_3x3, 255, 64, 32, 16},
                          {IPL_GAUSSIAN_3x3, 8, 2, 1, 1},
                          {IPL_GAUSSIAN_5x5, 255, 36, 24, 16}};
    for (const Case& c : cases) {
        Image image = Colour(5, 5), out = Colour(5, 5);
        SetGrey(image.get(), 2, 2, c.point);
        ASSERT_EQ(iplFixedFilter(image.get(), out.get(), c.filter), 0);
        EXPECT_EQ(Pixel(out.get(), 2, 2)[0], c.centre) << c.filter << " " << c.point;
        EXPECT_EQ(Pixel(out.get(), 3, 2)[1], c.side) << c.filter << " " << c.point;
        EXPECT_EQ(Pixel(out.get(), 3, 3)[2], c.corner) << c.filter << " " << c.point;
    }
    // The weights add up to the divisor, 16 or 256, so 100 has to come back as 100.
    for (int filter : {IPL_GAUSSIAN_3x3, IPL_GAUSSIAN_5x5}) {
        Image flat = Colour(6, 4), out = Colour(6, 4);
        iplSet(flat.get(), 100);
        ASSERT_EQ(iplFixedFilter(flat.get(), out.get(), filter), 0);
        EXPECT_EQ(Plane(out.get()), Plane(flat.get())) << "a flat picture stays flat, edges included";
    }
}

} // namespace
