/*
 * Checks the conversion of 4:2:0 YUV pictures to 24-bit pixels stored bottom row first. The first
 * half calls the routines directly: the plain one, the fast one and the separate fast kernels.
 * They are held against a short table of known colours or against FastReference, which repeats the
 * fast arithmetic one pixel at a time. The second half drives CDither objects, where Prepare must
 * come before Convert, Convert hands out the object's own buffer, and the choice of routine is a
 * flag shared by all converters.
 */
#include "Viewer/display/Dither.h"
#include "Viewer/display/FastYuvToBgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A 4:2:0 picture with tightly packed planes.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> y, cb, cr;

    // Width and height must be even, as each chroma sample covers 2 x 2 pixels: 16 x 2 gives
    // planes of 32, 8 and 8 bytes. The default chroma of 128 is neutral, so a picture given luma
    // alone is grey.
    Picture(int w, int h, std::uint8_t luma = 0, std::uint8_t u = 128, std::uint8_t v = 128)
        : width(w), height(h), y(w * h, luma), cb(w / 2 * (h / 2), u), cr(w / 2 * (h / 2), v) {}

    // The planes point into this picture's vectors, so they hold only while it lives and its
    // vectors are not reallocated.
    YuvPlanes Planes() { return {y.data(), cb.data(), cr.data()}; }
};

// Rows are counted as stored, so row r of a picture h rows high is stored row h - 1 - r. Pixels
// are blue, green, red with no padding between rows; the result is turned round to red, green,
// blue.
std::array<int, 3> RgbAt(const std::vector<std::uint8_t>& out, int width, int storedRow, int x)
{
    const std::uint8_t* p = out.data() + (storedRow * width + x) * 3;
    return {p[2], p[1], p[0]};
}

struct ColourCase {
    int y, cb, cr;
    std::array<int, 3> plain;
    std::array<int, 3> fast;
};

// The plain routine leaves neutral luma as it is, while the fast one stretches 16..235 to 0..255:
// luma 128 gives (112 * 8 * 9576) >> 16 = 130. The two columns differ for that reason, and a
// result from one routine cannot stand in for the other.
const ColourCase kColourCases[] = {
    {16, 128, 128, {16, 16, 16}, {0, 0, 0}},
    {128, 128, 128, {128, 128, 128}, {130, 130, 130}},
    {235, 128, 128, {235, 235, 235}, {255, 255, 255}},
    {81, 90, 240, {238, 14, 14}, {254, 0, 0}},
    {100, 100, 200, {201, 58, 50}, {213, 49, 41}},
};

TEST(DitherRoutines, KnownColoursOnBothPaths)
{
    for (const ColourCase& c : kColourCases) {
        Picture picture(16, 2, c.y, c.cb, c.cr);
        std::vector<std::uint8_t> plain(16 * 2 * 3), fast(16 * 2 * 3);
        CDither::ConvertPlain(16, 2, picture.Planes(), plain.data());
        CDither::ConvertMmx(16, 2, 8, picture.Planes(), fast.data());
        // The picture is flat, so it does not matter which stored row is read; all 16 columns are
        // checked because wide steps may treat their pixels differently.
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(RgbAt(plain, 16, 1, x), c.plain) << "Y " << c.y << " x " << x;
            EXPECT_EQ(RgbAt(fast, 16, 0, x), c.fast) << "Y " << c.y << " x " << x;
        }
    }
}

TEST(DitherRoutines, ChromaExtremesClampOnBothPaths)
{
    // By the fast arithmetic red comes to 279 + 203 = 482 here, which would wrap to 226 in a byte
    // without clamping.
    Picture redPicture(8, 2, 255, 128, 255);
    // Blue comes to -260, which would wrap to 252.
    Picture bluePicture(8, 2, 0, 0, 128);
    std::vector<std::uint8_t> out(8 * 2 * 3);
    // The unary plus turns both lambdas into plain function pointers of one type, without which
    // the braced list could not be deduced.
    for (auto convert : {+[](Picture& p, std::uint8_t* o) { CDither::ConvertPlain(8, 2, p.Planes(), o); },
                         +[](Picture& p, std::uint8_t* o) { CDither::ConvertMmx(8, 2, 4, p.Planes(), o); }}) {
        convert(redPicture, out.data());
        EXPECT_EQ(RgbAt(out, 8, 0, 0)[0], 255);
        convert(bluePicture, out.data());
        EXPECT_EQ(RgbAt(out, 8, 0, 0)[2], 0);
    }
}

// The fast routine's fixed-point steps, one pixel at a time.
std::array<int, 3> FastReference(int y, int u, int v)
{
    // Keeps the upper 16 bits of the product, as a packed 16-bit multiply does. The shift rounds
    // down for negative values too: -304 * 16591 gives -77, not -76.
    auto high = [](int a, int b) { return (a * b) >> 16; };
    // Luma below 16 counts as 16. The factor brings 235 to exactly 255: 219 * 8 * 9576 >> 16.
    const int luma = high(std::max(y - 16, 0) * 8, 9576);
    const int cu = (u - 128) * 8, cv = (v - 128) * 8;
    auto byte = [](int value) { return std::clamp(value, 0, 255); };
    // Each product is cut to whole numbers before the sum, and that order matters. For Cb 90 and
    // Cr 240 the green parts are 14 and -92, together -78; adding the products first and shifting
    // once would give -77.
    return {byte(luma + high(cv, 13123)), byte(luma + high(cu, -3218) + high(cv, -6686)),
            byte(luma + high(cu, 16591))};
}

TEST(DitherRoutines, FastRoutineMatchesItsFixedPointStepsOnEveryPixel)
{
    for (int width : {64, 24, 20}) { // packed steps of 32 and 16 pixels, then single pairs
        Picture picture(width, 6);
        // Seeded with the width, so each run sees the same bytes and a failure can be repeated.
        std::mt19937 random(width);
        for (auto* plane : {&picture.y, &picture.cb, &picture.cr})
            for (auto& byte : *plane)
                byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> out(width * 6 * 3 + 32, 0xEE);
        CDither::ConvertMmx(width, 6, width / 2, picture.Planes(), out.data());
        for (int row = 0; row < 6; ++row)
            for (int x = 0; x < width; ++x) {
                // Two rows and two columns share a sample: with width 20, row 3 and column 5 use 1
                // * 10 + 2 = 12.
                const int k = (row / 2) * (width / 2) + x / 2;
                const auto expected = FastReference(picture.y[row * width + x], picture.cb[k], picture.cr[k]);
                ASSERT_EQ(RgbAt(out, width, 5 - row, x), expected) << "row " << row << " x " << x;
            }
        EXPECT_EQ(out[width * 6 * 3], 0xEE) << "nothing written past the picture";
    }
}

// Every (Y, Cb, Cr) triple through every kernel this processor runs. In each
// of 64 pictures chroma column c and chroma row r hold Cb c and Cr r, and the
// four luma pixels of a chroma sample take four of the 256 luma values. The
// width, 16 x 32 + 16 + 8, also sends columns through each kernel's shorter
// steps at the end of a row.
TEST(DitherRoutines, EveryKernelGivesTheFixedPointBytesForEveryTriple)
{
    using qarn::display::FastKernel;
    // 268 chroma columns, so the last 12 repeat Cb 0 to 11 and the shorter steps at the row's end
    // meet values already seen in the wide ones.
    constexpr int kWidth = 536;
    // 256 chroma rows, one for each Cr.
    constexpr int kHeight = 512;
    constexpr std::size_t kBytes = kWidth * kHeight * 3;
    constexpr std::uint8_t kGuard = 0xEE;
    Picture picture(kWidth, kHeight);
    for (int r = 0; r < kHeight / 2; ++r)
        for (int c = 0; c < kWidth / 2; ++c) {
            picture.cb[r * (kWidth / 2) + c] = static_cast<std::uint8_t>(c);
            picture.cr[r * (kWidth / 2) + c] = static_cast<std::uint8_t>(r);
        }
    const FastKernel kernels[] = {FastKernel::Portable, FastKernel::Ssse3, FastKernel::Avx2};
    std::vector<std::uint8_t> expected(kBytes), out(kBytes + 64);
    for (int step = 0; step < 64; ++step) {
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) {
                // The four pixels of a sample get 4 * step + 0..3, so the 64 steps cover 0 to 255
                // once each; the last step gives 252 to 255.
                const int y = 4 * step + x % 2 + 2 * (row % 2);
                picture.y[row * kWidth + x] = static_cast<std::uint8_t>(y);
                // The remainder follows the wrap of the stored Cb byte in columns 256 to 267.
                const auto rgb = FastReference(y, (x / 2) % 256, row / 2);
                std::uint8_t* bgr = expected.data() + ((kHeight - 1 - row) * kWidth + x) * 3;
                bgr[0] = static_cast<std::uint8_t>(rgb[2]);
                bgr[1] = static_cast<std::uint8_t>(rgb[1]);
                bgr[2] = static_cast<std::uint8_t>(rgb[0]);
            }
        for (FastKernel kernel : kernels) {
            // Running a kernel the processor lacks would end the process on an illegal
            // instruction, so it is passed over.
            if (!qarn::display::KernelAvailable(kernel))
                continue;
            // Refilled for each kernel, so one that writes too little cannot pass on the bytes
            // left by the one before.
            std::fill(out.begin(), out.end(), kGuard);
            qarn::display::ConvertFast(kernel, kWidth, kHeight, kWidth / 2, picture.Planes(), out.data());
            // The range is bounded by the expected bytes, as the output is 64 guard bytes longer.
            // The offset printed on failure, divided by three, is the pixel in stored order.
            const auto [differs, _] = std::mismatch(expected.begin(), expected.end(), out.begin());
            ASSERT_EQ(differs, expected.end())
                << "kernel " << static_cast<int>(kernel) << " luma step " << step << " byte "
                << (differs - expected.begin());
            EXPECT_TRUE(std::all_of(out.begin() + kBytes, out.end(), [](std::uint8_t b) { return b == kGuard; }))
                << "kernel " << static_cast<int>(kernel) << " wrote past the picture";
        }
    }
    // Leaves a trace in the log, so that a pass on such a machine is not taken as proof for that
    // kernel.
    if (!qarn::display::KernelAvailable(FastKernel::Avx2))
        std::printf("note: this processor has no AVX2; that kernel went untested\n");
}

// The portable kernel must be there on any processor, as the others depend on what it supports.
TEST(DitherRoutines, TheBestKernelIsOneThisProcessorRuns)
{
    EXPECT_TRUE(qarn::display::KernelAvailable(qarn::display::BestFastKernel()));
    EXPECT_TRUE(qarn::display::KernelAvailable(qarn::display::FastKernel::Portable));
}

TEST(DitherRoutines, RowsAreStoredBottomFirstAndPixelPairsShareChroma)
{
    Picture picture(4, 4);
    // Rows get luma 50, 90, 130 and 170, which the plain routine keeps for neutral chroma, so each
    // value names its row.
    for (int row = 0; row < 4; ++row)
        std::fill_n(picture.y.begin() + row * 4, 4, static_cast<std::uint8_t>(50 + 40 * row));
    picture.cb = {128, 0, 128, 128};
    std::vector<std::uint8_t> out(4 * 4 * 3);
    CDither::ConvertPlain(4, 4, picture.Planes(), out.data());
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(RgbAt(out, 4, 3 - row, 0)[0], 50 + 40 * row);
    // Cb 0 sits at chroma column 1 of chroma row 0: luma columns 2 and 3 of
    // rows 0 and 1, which are stored last.
    EXPECT_EQ(RgbAt(out, 4, 3, 2)[2], 0);
    EXPECT_EQ(RgbAt(out, 4, 2, 3)[2], 0);
    // Column 1 belongs to the neighbouring sample, and picture row 2 in the next check to the
    // chroma row below, so both keep their luma as blue.
    EXPECT_EQ(RgbAt(out, 4, 3, 1)[2], 50);
    EXPECT_EQ(RgbAt(out, 4, 1, 2)[2], 130);
}

// A refused Prepare must leave everything as it was: type, buffer and the shared flag.
TEST(DitherConverter, PrepareRefusesUnknownTypesAndKeepsItsBuffer)
{
    CDither dither;
    ASSERT_EQ(dither.Prepare(16, 2, 1, 0), 1);
    Picture picture(16, 2, 128);
    YuvPlanes planes = picture.Planes();
    void* before = nullptr;
    dither.Convert(16, 2, 8, &planes, &before);
    const int flag = CDither::FastPathFlag();
    for (int type : {0, 4}) {
        // The last argument asks for no fast path, so on a processor with MMX a refused call that
        // still acted on it would change the flag checked below.
        EXPECT_EQ(dither.Prepare(16, 2, type, 1), 0);
        EXPECT_EQ(dither.Type(), 1);
        EXPECT_EQ(dither.NeedsPrepare(), 0);
        EXPECT_EQ(CDither::FastPathFlag(), flag);
        void* bits = nullptr;
        dither.Convert(16, 2, 8, &planes, &bits);
        EXPECT_EQ(bits, before);
    }
}

TEST(DitherConverter, PreparedBufferIsBlackAlignedAndReplacedByEveryPrepare)
{
    CDither dither;
    EXPECT_EQ(dither.NeedsPrepare(), 1);
    EXPECT_EQ(dither.Bits(), nullptr);
    ASSERT_EQ(dither.Prepare(24, 4, 1, 0), 1);
    Picture picture(24, 4, 200);
    YuvPlanes planes = picture.Planes();
    void* bits = nullptr;
    dither.Convert(24, 4, 12, &planes, &bits);
    ASSERT_EQ(bits, dither.Bits());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bits) % 16, 0u);
    // The buffer has to hold something other than black first, or the check after the second
    // Prepare would prove nothing.
    EXPECT_NE(dither.Bits()[0], 0);

    ASSERT_EQ(dither.Prepare(24, 4, 1, 0), 1); // same size: a new, black buffer
    // Judged by content and not by address, since an allocator may hand the same memory out again.
    EXPECT_TRUE(std::all_of(dither.Bits(), dither.Bits() + 24 * 4 * 3, [](std::uint8_t b) { return b == 0; }));
}

// Prepare sets the flag for the whole class, so the latest call on any converter decides which
// routine all of them use next.
TEST(DitherConverter, TypeTwoOrNoFastPathSelectsTheTableRoutineForEveryConverter)
{
    CDither first, second;
    ASSERT_EQ(first.Prepare(8, 2, 1, 1), 1);
    EXPECT_EQ(CDither::FastPathFlag(), 0);
    ASSERT_EQ(second.Prepare(8, 2, 1, 0), 1);
    EXPECT_EQ(CDither::FastPathFlag(), CDither::HasMmx());
    ASSERT_EQ(second.Prepare(8, 2, 2, 0), 1);
    EXPECT_EQ(CDither::FastPathFlag(), 0);

    // Luma 16 tells the routines apart: the table routine keeps 16 and the fast one gives 0.
    Picture picture(8, 2, 16);
    YuvPlanes planes = picture.Planes();
    void* bits = nullptr;
    first.Convert(8, 2, 4, &planes, &bits);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[0], 16) << "table routine: luma 16 stays 16";
    // first is not prepared again, yet its next Convert changes routine because second has
    // switched the flag.
    second.Prepare(8, 2, 1, 0);
    first.Convert(8, 2, 4, &planes, &bits);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[0], CDither::HasMmx() ? 0 : 16);
}

TEST(DitherConverter, ConvertsNothingIntoABufferTooSmallOrMissing)
{
    CDither dither;
    Picture big(32, 4, 100);
    YuvPlanes planes = big.Planes();
    // Starts out non-null, so the null seen after Convert must have been written by it.
    void* bits = reinterpret_cast<void*>(1);
    dither.Convert(32, 4, 16, &planes, &bits);
    EXPECT_EQ(bits, nullptr) << "not prepared";
    ASSERT_EQ(dither.Prepare(16, 2, 1, 0), 1);
    // The buffer was prepared for 96 bytes, while this picture needs 384.
    dither.Convert(32, 4, 16, &planes, &bits);
    EXPECT_EQ(bits, nullptr) << "larger than prepared";
    dither.FreeBuffer();
    EXPECT_EQ(dither.NeedsPrepare(), 1);
}

} // namespace
