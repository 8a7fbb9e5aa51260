/*
 * Checks how a picture leaves the program: its default name, the BMP and clipboard bytes, files on
 * disk, and its place on a printed page. A generated byte pattern serves as the picture, and the
 * header fields are read back byte by byte at their offsets. The file tests compare what was
 * written with the bytes built in memory, then make saving fail and check that it is reported. The
 * row stretch is tested last; it turns a single field into a full-height frame.
 */
#include "Clarifex/ui/core/PictureOutput.h"

#include "Platform/AtomicFile.h"
#include "TestEnvironment.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace qarn::clarifex;

namespace {

// Puts a little-endian number together from single bytes, so the offset needs no alignment. The
// top byte is widened before the shift because a value of 128 or more would otherwise run into the
// sign bit of an int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Neighbouring bytes differ (0, 7, 14, 22, ...), so a shifted row or swapped channels would show
// in a comparison. The values wrap at 256.
std::vector<std::uint8_t> Pattern(int width, int height)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
    return bytes;
}

std::filesystem::path Scratch(const char* name)
{
    // Made on the first call and shared by later ones, so two tests must not use the same name.
    static const auto folder = qarn::test::MakeTempFolder("clarifex-output");
    return folder / name;
}

} // namespace

TEST(ClarifexPictureOutput, DefaultName)
{
    EXPECT_EQ(DefaultPictureName({2024, 1, 5, 9, 3, 7, 40}, 1), "20240105-090307.040-01");
    // The largest values of each part, with a two-digit camera, show that the widths hold: 16 ends
    // the name as -16, while camera 1 is padded to -01.
    EXPECT_EQ(DefaultPictureName({2026, 12, 31, 23, 59, 59, 999}, 16), "20261231-235959.999-16");
}

TEST(ClarifexPictureOutput, BmpBytesForEveryWidth)
{
    // The widths in use keep their bytes; the others get padded rows.
    for (const int width : {320, 352, 640, 704, 720, 1, 2, 3, 5, 13}) {
        const int height = 4;
        const auto pixels = Pattern(width, height);
        const auto bmp = BmpFileBytes({width, height, pixels});
        // BMP rows are rounded up to a multiple of 4 bytes: width 5 needs 15 and stores 16, width
        // 1 needs 3 and stores 4, and width 352 needs 1056 and stores just that.
        const std::size_t stored = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        // Has to stop the test on failure, since the checks below index into the bytes.
        ASSERT_EQ(bmp.size(), 54 + stored * height) << width;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(bmp, 2), 54 + stored * height);
        EXPECT_EQ(Le32(bmp, 6), 0u);
        EXPECT_EQ(Le32(bmp, 10), 54u);
        EXPECT_EQ(Le32(bmp, 14), 40u);
        EXPECT_EQ(Le32(bmp, 18), static_cast<std::uint32_t>(width));
        // A positive height says that the bottom row comes first. The picture is already in that
        // order, so rows are copied without turning them over.
        EXPECT_EQ(Le32(bmp, 22), static_cast<std::uint32_t>(height));
        EXPECT_EQ(Le16(bmp, 26), 1);
        EXPECT_EQ(Le16(bmp, 28), 24);
        EXPECT_EQ(Le32(bmp, 30), 0u);
        EXPECT_EQ(Le32(bmp, 34), stored * height);
        for (std::size_t at = 38; at < 54; ++at)
            EXPECT_EQ(bmp[at], 0) << at;
        for (int y = 0; y < height; ++y) {
            const std::size_t row = static_cast<std::size_t>(width) * 3;
            // Source rows follow each other without a gap while stored rows include their padding,
            // so the two sides advance by different steps.
            EXPECT_TRUE(std::equal(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                                   bmp.begin() + 54 + y * stored))
                << width << " row " << y;
            for (std::size_t pad = row; pad < stored; ++pad)
                EXPECT_EQ(bmp[54 + y * stored + pad], 0);
        }
        if (width % 4 == 0) {
            EXPECT_EQ(Le32(bmp, 2), 54 + 3u * width * height);
        }
        // The clipboard form is the BMP without its 14-byte file header, so it starts with the
        // info header.
        const auto dib = DibBytes({width, height, pixels});
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bmp.begin() + 14)) << width;
    }
}

TEST(ClarifexPictureOutput, SavedFilesAreWholeOrAbsent)
{
    const auto pixels = Pattern(720, 480);
    const BgrPicture picture{720, 480, pixels};
    const auto bmp = Scratch("picture.bmp");
    ASSERT_TRUE(SaveBmp(bmp.string(), picture));
    const auto written = qarn::platform::ReadWholeFile(bmp);
    ASSERT_TRUE(written);
    const auto expected = BmpFileBytes(picture);
    EXPECT_EQ(*written, std::string(expected.begin(), expected.end()));

    // Any other extension is a JPEG, in every letter case.
    const auto png = Scratch("x.png");
    ASSERT_TRUE(SaveJpeg(png.string(), picture));
    const auto jpeg = qarn::platform::ReadWholeFile(png);
    ASSERT_TRUE(jpeg);
    ASSERT_GT(jpeg->size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[1]), 0xD8);
    // The deleter frees the decoder even when a failed ASSERT leaves the test early.
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), &tjDestroy);
    int w = 0, h = 0, sub = 0, space = 0;
    ASSERT_EQ(tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg->data()), jpeg->size(),
                                  &w, &h, &sub, &space),
              0);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(IsBmpExtension("bmp"));
    EXPECT_TRUE(IsBmpExtension("BmP"));
    EXPECT_FALSE(IsBmpExtension("png"));
    EXPECT_FALSE(IsBmpExtension("jpg"));

    // A refused JPEG leaves nothing under its name: no BMP passing as JPEG.
    const auto refused = Scratch("refused.jpg");
    // The third argument takes the place of the encoder; an empty result counts as a failed
    // encoding.
    EXPECT_FALSE(SaveJpeg(refused.string(), picture, [](const BgrPicture&) { return std::vector<std::uint8_t>{}; }));
    EXPECT_FALSE(std::filesystem::exists(refused));
    // A folder that is not there takes nothing either.
    EXPECT_FALSE(SaveBmp((Scratch("missing") / "a.bmp").string(), picture));
    EXPECT_FALSE(SaveJpeg((Scratch("missing") / "a.jpg").string(), picture));
}

TEST(ClarifexPictureOutput, PrintedSizesAndPlaces)
{
    struct Case {
        int width;
        int height;
        PrintedPicture expected;
    };
    // The expected values are printed width, height, left and top. They fit left = (750 - width) /
    // 2 and top = (680 - height) * 3 / 4, so 704 x 576 gives 23 and 78. Fields 720 wide with 240
    // or 288 rows print 480 high, but 704 x 240 keeps its height.
    const Case cases[] = {
        {720, 240, {720, 480, 15, 150}}, {720, 288, {720, 480, 15, 150}}, {720, 480, {720, 480, 15, 150}},
        {720, 576, {720, 576, 15, 78}},  {704, 576, {704, 576, 23, 78}},  {352, 288, {352, 288, 199, 294}},
        {704, 240, {704, 240, 23, 330}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedPictureOf(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(ClarifexPictureOutput, FieldRowsStretchToTheFrame)
{
    const auto pixels = Pattern(720, 240);
    const auto tall = StretchRows({720, 240, pixels}, 480);
    ASSERT_EQ(tall.size(), 720u * 480 * 3);
    const std::size_t row = 720 * 3;
    // Doubling 240 rows means that row y comes from row y / 2: rows 0 and 1 both from row 0, and
    // row 479 from row 239.
    for (int y : {0, 1, 100, 479})
        EXPECT_TRUE(std::equal(tall.begin() + y * row, tall.begin() + (y + 1) * row, pixels.begin() + (y / 2) * row))
            << y;
}
