/*
 * Converts small one-colour pictures and compares the stored bytes with worked-out values. A test
 * picks one of two routines, calls Prepare to size the converter's buffer and then Convert with
 * the plane pointers of a Picture, which must stay alive for the call. Bgr reads single pixels
 * back by stored row, so row 0 means the bottom of the picture. Convert before Prepare, or with
 * sizes that the buffer or routine cannot take, must give null.
 */
#include "Clarifex/core/YuvToRgbConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using qarn::clarifex::YuvToRgbConverter;
using Routine = YuvToRgbConverter::Routine;

// A 4:2:0 picture with tightly packed planes, one colour all over.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> y, u, v;

    // Chroma is halved both ways: 16 by 4 gives 64 luma bytes and 8 * 2 = 16 bytes in each chroma
    // plane. Odd sizes would round down, so pass even ones.
    Picture(int w, int h, std::uint8_t luma, std::uint8_t cb = 128, std::uint8_t cr = 128)
        : width(w), height(h), y(w * h, luma), u(w / 2 * (h / 2), cb), v(w / 2 * (h / 2), cr) {}
    // The pointers lead into this object's vectors and carry no row length, which is why Convert
    // takes the chroma row separately.
    YuvPlanes Planes() { return {y.data(), u.data(), v.data()}; }
};

// Blue, green, red of the stored pixel (row as stored, bottom row first).
std::array<int, 3> Bgr(const std::uint8_t* out, int width, int storedRow, int x)
{
    // Assumes rows without padding: width 16, row 3, x 15 gives (48 + 15) * 3 = 189, the last
    // pixel of 192 bytes.
    const std::uint8_t* p = out + (storedRow * width + x) * 3;
    return {p[0], p[1], p[2]};
}

struct ColourCase {
    const char* what;
    Routine routine;
    int y, u, v;
    // Blue comes first. Luma 200 with Cr 0 therefore ends in 200 - 179 = 21, and luma 250 with Cb
    // 0 begins with 250 - 227 = 23.
    std::array<int, 3> bgr;
};

// The first two rows show the table entries for chroma 0: red from Cr is
// -179 and blue from Cb is -227.
const ColourCase kColours[] = {
    {"red from Cr 0 is -179", Routine::Table, 200, 128, 0, {200, 255, 21}},
    {"blue from Cb 0 is -227", Routine::Table, 250, 0, 128, {23, 255, 250}},
    {"grey 100 on the table routine", Routine::Table, 100, 128, 128, {100, 100, 100}},
    {"grey 100 on the fast routine", Routine::Fast, 100, 128, 128, {98, 98, 98}},
    {"black on the table routine", Routine::Table, 0, 128, 128, {0, 0, 0}},
    {"black on the fast routine", Routine::Fast, 0, 128, 128, {0, 0, 0}},
    {"white on the table routine", Routine::Table, 255, 128, 128, {255, 255, 255}},
    {"white on the fast routine", Routine::Fast, 255, 128, 128, {255, 255, 255}},
};

TEST(YuvToRgbConverter, CraftedColoursGiveTheDocumentedBytes)
{
    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(c.what);
        YuvToRgbConverter converter(c.routine);
        ASSERT_EQ(converter.Prepare(16, 4), 1);
        Picture picture(16, 4, static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.u),
                        static_cast<std::uint8_t>(c.v));
        std::uint8_t* out = nullptr;
        ASSERT_NE(converter.Convert(16, 4, 8, picture.Planes(), &out), nullptr);
        // The result is the converter's own buffer, so the test frees nothing.
        EXPECT_EQ(out, converter.Buffer());
        EXPECT_EQ(Bgr(out, 16, 0, 0), c.bgr);
        EXPECT_EQ(Bgr(out, 16, 3, 15), c.bgr);
    }
}

TEST(YuvToRgbConverter, FirstStoredRowIsThePicturesLastRowOnBothRoutines)
{
    for (Routine routine : {Routine::Table, Routine::Fast}) {
        YuvToRgbConverter converter(routine);
        ASSERT_EQ(converter.Prepare(8, 4), 1);
        Picture picture(8, 4, 255);
        // Chroma stays at 128, so the picture is grey and the two rows sharing a chroma row differ
        // in luma alone.
        std::fill(picture.y.begin() + 3 * 8, picture.y.end(), 0); // the last row black
        std::uint8_t* out = nullptr;
        ASSERT_NE(converter.Convert(8, 4, 4, picture.Planes(), &out), nullptr);
        EXPECT_EQ(Bgr(out, 8, 0, 3), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(Bgr(out, 8, 1, 3), (std::array<int, 3>{255, 255, 255}));
        EXPECT_EQ(Bgr(out, 8, 3, 3), (std::array<int, 3>{255, 255, 255}));
    }
}

TEST(YuvToRgbConverter, PrepareGivesAnAlignedBlackBufferAndRefusesEmptySizes)
{
    YuvToRgbConverter converter(Routine::Table);
    EXPECT_EQ(converter.Prepare(0, 4), 0);
    EXPECT_EQ(converter.Buffer(), nullptr);
    ASSERT_EQ(converter.Prepare(10, 6), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(converter.Buffer()) % 16, 0u);
    for (int i = 0; i < 10 * 6 * 3; ++i)
        ASSERT_EQ(converter.Buffer()[i], 0) << i;
}

struct RefusalCase {
    const char* what;
    Routine routine;
    // The chroma row is counted in bytes; a width of 16 needs 8, so 4 is too short.
    int width, height, chromaRow;
};

const RefusalCase kRefusals[] = {
    {"larger than prepared", Routine::Table, 32, 16, 16},
    {"fast routine, width not a multiple of 8", Routine::Fast, 12, 4, 6},
    {"fast routine, chroma row too short", Routine::Fast, 16, 4, 4},
};

TEST(YuvToRgbConverter, ConvertsNothingItCannotHold)
{
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.what);
        YuvToRgbConverter converter(c.routine);
        ASSERT_EQ(converter.Prepare(16, 8), 1);
        // At 32 by 16 the planes cover the largest case, so a refusal comes from the sizes passed
        // and not from the picture.
        Picture picture(32, 16, 200);
        // Starts non-null, so the null expected below must have been written by Convert.
        std::uint8_t* out = picture.y.data();
        EXPECT_EQ(converter.Convert(c.width, c.height, c.chromaRow, picture.Planes(), &out), nullptr);
        EXPECT_EQ(out, nullptr);
        // Prepare left the buffer black and luma 200 would have changed it, so 0 shows that
        // nothing was converted.
        EXPECT_EQ(converter.Buffer()[0], 0);
    }
    YuvToRgbConverter unprepared(Routine::Table);
    Picture picture(8, 2, 1);
    EXPECT_EQ(unprepared.Convert(8, 2, 4, picture.Planes(), nullptr), nullptr);
}

TEST(YuvToRgbConverter, TheTableRoutineTakesAnyEvenWidth)
{
    YuvToRgbConverter converter(Routine::Table);
    ASSERT_EQ(converter.Prepare(6, 2), 1);
    Picture picture(6, 2, 77);
    ASSERT_NE(converter.Convert(6, 2, 3, picture.Planes(), nullptr), nullptr);
    // This pixel is bytes 33 to 35, the last of 6 * 2 * 3 = 36.
    EXPECT_EQ(Bgr(converter.Buffer(), 6, 1, 5), (std::array<int, 3>{77, 77, 77}));
}

} // namespace
