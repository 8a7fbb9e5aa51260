/*
 * Exercises CDibImage with bitmaps that BitmapBuilder makes byte by byte, fed in either as files
 * on the test's C: drive or straight from memory as resources. A good picture is judged by its
 * header values, its palette, the place of its bits and the decoded ARGB pixels, top row first. A
 * bad one must leave the image unloaded with a Korean message, which the fixture also collects
 * through the error reporter. The fixture empties the folders and the message list before each
 * test, so a count of reports belongs to one test alone.
 */
#include "Viewer/display/DibImage.h"

#include "BitmapBuilder.h"
#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qarn::test::BitmapBuilder;

// Lives outside the fixture because the reporter lambda captures nothing and needs a place to put
// its messages.
std::vector<std::string> g_reported;

// Bitmaps go by Windows paths through the drive table, whose C: drive is a
// folder of this test process. Files sit in a short folder of their own, so
// the loading messages, which keep only 80 bytes, show their paths whole.
class DibImageTest : public testing::Test {
protected:
    // The list is emptied before the reporter goes in, and both folders are wiped because the
    // drive's root outlives a single test: a logo or bad.bmp left by one test could otherwise
    // satisfy the next.
    void SetUp() override
    {
        g_reported.clear();
        CDibImage::SetErrorReporter([](const std::string& message) { g_reported.push_back(message); });
        m_cDrive = qarn::platform::Volumes::Instance().GetDrive('C')->root;
        std::filesystem::remove_all(m_cDrive / "d");
        std::filesystem::create_directories(m_cDrive / "d");
        std::filesystem::remove_all(m_cDrive / "QarnTech" / "Bin");
    }
    // Detaches the collector, so images made after this test no longer add to g_reported.
    void TearDown() override { CDibImage::SetErrorReporter(nullptr); }

    // Writes C:\d\<name> and returns that Windows path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // An EXPECT, since googletest's ASSERT macros need a function that returns void. A failed
        // write therefore shows up here first and then again in the caller's own checks.
        EXPECT_TRUE(qarn::test::WriteFile(m_cDrive / "d" / name, bytes));
        return "C:\\d\\" + name;
    }

    std::filesystem::path m_cDrive;
};

// Two pixels of three bytes make 6, padded to 8 for each stored row, which is why the 16 pixel
// bytes below carry two zeros after each pair.
TEST_F(DibImageTest, TrueColourFileHasNoColourTableAndBitsRightAfterTheHeader)
{
    BitmapBuilder bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    // Stored bottom row first: a blue and a green pixel, then a red and a white one.
    bitmap.pixels = {255, 0, 0, 0, 255, 0, 0, 0, /* top */ 0, 0, 255, 255, 255, 255, 0, 0};
    CDibImage image(Write("true.bmp", bitmap.File()));
    ASSERT_TRUE(image.IsLoaded()) << image.Message();
    EXPECT_TRUE(g_reported.empty());
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.ColourCount(), 0);
    EXPECT_TRUE(image.Palette().empty());
    // Data() begins at the info header, without the 14-byte file header, so with no colour table
    // the bits sit at offset 40.
    EXPECT_EQ(image.GetBits(), image.Data().data() + 40);
    // The result starts with the top row, although that row is stored last: the bytes 0, 0, 255
    // are blue, green, red and become 0xFFFF0000, with the alpha always full.
    EXPECT_EQ(image.ToArgb(), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}));
}

// The picture comes from a resource, which has no file header, so SaveAs has to produce one
// itself.
TEST_F(DibImageTest, SavedFileLoadsAgainWithTheSamePicture)
{
    BitmapBuilder bitmap;
    bitmap.bitsPerPixel = 8;
    bitmap.usedColours = 3;
    bitmap.colourTable = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    bitmap.pixels = {0, 1, 2, 1, 2, 1, 0, 2};
    CDibImage image;
    ASSERT_EQ(image.LoadFromResource(bitmap.Resource()), 1);
    const std::string path = "C:\\d\\saved.bmp";
    ASSERT_EQ(image.SaveAs(path), 1);
    // A byte-for-byte match, covering the file header too: 14 + 40 + 12 + 8 = 74 bytes, with the
    // colour table kept at three entries and not widened to 256.
    EXPECT_EQ(qarn::test::ReadFile(m_cDrive / "d" / "saved.bmp"), bitmap.File());
    CDibImage again(path);
    ASSERT_TRUE(again.IsLoaded()) << again.Message();
    EXPECT_EQ(again.ToArgb(), image.ToArgb());
    EXPECT_EQ(again.FileHeader().bitsOffset, 14u + 40u + 12u);
    EXPECT_EQ(CDibImage().SaveAs(path), 0) << "nothing loaded";
}

TEST_F(DibImageTest, LogosBesideTheProgramLoadThroughTheDriveTable)
{
    BitmapBuilder bitmap;
    bitmap.FillRows(40);
    const std::filesystem::path bin = m_cDrive / "QarnTech" / "Bin";
    ASSERT_TRUE(qarn::test::WriteFile(bin / "Logo" / "ChLogo.bmp", bitmap.File()));
    // Stored in another letter case than the "ViewerLogo.bmp" asked for below, so the lookup must
    // ignore case even where the host's file system does not.
    ASSERT_TRUE(qarn::test::WriteFile(bin / "Logo" / "viewerlogo.BMP", bitmap.File()));
    // A picture that ships with the program only, in the real program folder.
    const std::filesystem::path shipped = qarn::test::MakeTempFolder("shipped");
    ASSERT_TRUE(qarn::test::WriteFile(shipped / "Logo" / "Print.bmp", bitmap.File()));
    // Print.bmp is absent from the C: drive, so it can be found only through this folder, while
    // Path() must still give the Windows path that was asked for.
    qarn::platform::SetProgramFolder(shipped);

    const std::string folder = qarn::platform::ProgramWindowsFolder() + "\\Logo\\";
    for (const char* name : {"ChLogo.bmp", "ViewerLogo.bmp", "Print.bmp"}) {
        CDibImage logo(folder + name);
        EXPECT_TRUE(logo.IsLoaded()) << name << ": " << logo.Message();
        EXPECT_EQ(logo.Path(), folder + name);
        EXPECT_EQ(logo.Width(), 4) << name;
    }
    CDibImage missing(folder + "Missing.bmp");
    EXPECT_EQ(missing.Message(), folder + "Missing.bmp 화일이 없습니다");
    // A drive letter that leads nowhere ends in the same message as a missing file, not in an
    // error of its own.
    CDibImage noDrive("Q:\\Logo\\ChLogo.bmp");
    EXPECT_EQ(noDrive.Message(), "Q:\\Logo\\ChLogo.bmp 화일이 없습니다");

    // Saving goes to the C: drive even while another program folder is set, so files that ship
    // with the program are not written over.
    CDibImage logo(folder + "ChLogo.bmp");
    ASSERT_EQ(logo.SaveAs(folder + "Copy.bmp"), 1);
    EXPECT_EQ(qarn::test::ReadFile(bin / "Logo" / "Copy.bmp"), bitmap.File()) << "written on the C: drive";
    // The program folder is shared by the whole process, so the temporary one is taken out again
    // for the tests that follow.
    qarn::platform::SetProgramFolder({});
}

// Entry i is stored as blue i, green 2i, red 3i. Entry 19 is therefore 19, 38, 57 in the file and
// {57, 38, 19} in the palette, which is 0xFF392613 as a pixel.
TEST_F(DibImageTest, UsedColourCountSizesThePalette)
{
    BitmapBuilder bitmap;
    bitmap.bitsPerPixel = 8;
    bitmap.usedColours = 20;
    for (int i = 0; i < 20; ++i)
        bitmap.colourTable.insert(bitmap.colourTable.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 0});
    // Index 19 is the last valid one of the 20 entries, so a palette one entry short would show
    // here.
    bitmap.FillRows(19);
    CDibImage image(Write("eight.bmp", bitmap.File()));
    ASSERT_TRUE(image.IsLoaded()) << image.Message();
    ASSERT_EQ(image.ColourCount(), 20);
    ASSERT_EQ(image.Palette().size(), 20u);
    EXPECT_EQ(image.Palette()[19], (DibPaletteEntry{57, 38, 19}));
    // Twenty entries of four bytes push the bits 80 bytes past the header; a table assumed to hold
    // 256 entries would put them at 40 + 1024.
    EXPECT_EQ(image.GetBits() - image.Data().data(), 40 + 80);
    EXPECT_EQ(image.ToArgb()[0], 0xFF392613u);
}

// The 12-byte header has no field for the number of used colours, so an 8-bit picture must have
// all 256. Entries are three bytes without a filler: entry 200 is stored as 55, 0, 200.
TEST_F(DibImageTest, CoreHeaderReadsItsColourTableAsTriples)
{
    BitmapBuilder bitmap;
    bitmap.headerSize = 12;
    bitmap.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        bitmap.colourTable.insert(bitmap.colourTable.end(), {std::uint8_t(255 - i), 0, std::uint8_t(i)});
    bitmap.FillRows(200);
    CDibImage image(Write("core.bmp", bitmap.File()));
    ASSERT_TRUE(image.IsLoaded()) << image.Message();
    EXPECT_EQ(image.IsInfoHeader(), 0);
    EXPECT_EQ(image.ColourCount(), 256);
    EXPECT_EQ(image.GetBits() - image.Data().data(), 12 + 256 * 3);
    EXPECT_EQ(image.Palette()[200], (DibPaletteEntry{200, 0, 55}));
}

// Ten one-bit pixels take two bytes, padded to four. The highest bit is the leftmost pixel, so
// 0b10000000 sets pixel 0 and 0b01000000 in the second byte sets pixel 9. Index 10 starts the
// second row, which is black; if the negative height were ignored, the rows would swap and pixel 0
// would be black.
TEST_F(DibImageTest, MonochromeAndTopDownPicturesDecode)
{
    BitmapBuilder bitmap;
    bitmap.width = 10;
    bitmap.height = -2; // top row stored first
    bitmap.bitsPerPixel = 1;
    bitmap.colourTable = {0, 0, 0, 0, 255, 255, 255, 0};
    bitmap.pixels = {0b10000000, 0b01000000, 0, 0, /* second row */ 0, 0, 0, 0};
    CDibImage image;
    ASSERT_EQ(image.LoadFromResource(bitmap.Resource()), 1) << image.Message();
    EXPECT_TRUE(image.Path().empty());
    const auto pixels = image.ToArgb();
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[1], 0xFF000000u);
    EXPECT_EQ(pixels[9], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[10], 0xFF000000u);
}

// Three failures with three texts: no file, a wrong signature, and a right signature with too few
// bytes for the file header.
TEST_F(DibImageTest, MissingOrForeignFilesAreReportedWithTheirPath)
{
    const std::string missing = "C:\\d\\none.bmp";
    CDibImage absent(missing);
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_EQ(absent.Message(), missing + " 화일이 없습니다");

    // 62 bytes are enough for a file header, so it is the signature that decides here.
    const std::string program = Write("program.bmp", "MZ" + std::string(60, '\0'));
    CDibImage foreign(program);
    EXPECT_FALSE(foreign.IsLoaded());
    EXPECT_EQ(foreign.Message(), program + " BMP 화일이 아닙니다.");

    const std::string stub = Write("stub.bmp", "BM\x10");
    CDibImage shortHeader(stub);
    EXPECT_EQ(shortHeader.Message(), stub + " BMPHEADER 를 읽을수 없습니다!");

    // Each failed constructor reports exactly once, in order, with the same text that Message()
    // keeps.
    EXPECT_EQ(g_reported, (std::vector<std::string>{absent.Message(), foreign.Message(), shortHeader.Message()}));
    for (const std::string& message : g_reported)
        EXPECT_TRUE(qarn::platform::text::FromUtf8Strict(message, 949)) << "the Korean code page holds " << message;
}

TEST_F(DibImageTest, MessagesAreCutToTheirEightyBytesBetweenCharacters)
{
    // "<path> 화일이 없습니다" takes the path's bytes and 16 more in the
    // Korean code page (two for each Korean letter); 79 fit beside the
    // terminator.
    struct Case {
        std::size_t pathBytes;
        std::string kept; // what stays of the text after the path
    };
    const Case cases[] = {
        {63, " 화일이 없습니다"}, // 79 bytes: all of it
        {76, " 화"},             // 79 bytes
        {77, " "},               // the next letter would need bytes 79 and 80: it goes whole
        {78, " "},               // 79 bytes
        {79, ""},                // the path alone fills the message
        {120, ""},               // a longer path is cut to 79 bytes
    };
    for (const Case& c : cases) {
        // A run of x's names no existing file, so each case takes the "no such file" message and
        // differs in its path length alone.
        const std::string path(c.pathBytes, 'x');
        CDibImage image(path);
        EXPECT_EQ(image.Message(), path.substr(0, 79) + c.kept) << c.pathBytes;
        // Measured in the Korean code page because the kept string is UTF-8, where a Korean letter
        // takes three bytes: the 63-byte case is 86 bytes long there but 79 here.
        EXPECT_LE(qarn::platform::text::FromUtf8(image.Message(), 949).size(), 79u) << c.pathBytes;
    }
    EXPECT_EQ(g_reported.size(), std::size(cases)) << "each cut message is still shown";
}

// Each case spoils one thing in a good file of 70 bytes (14 + 40 + 8 + 8). All keep "BM" and a
// whole file header, so they get past the earlier checks and must end in the same "cannot read"
// message.
TEST_F(DibImageTest, HeadersThatClaimMoreThanTheFileHoldsAreRefused)
{
    auto base = [] {
        BitmapBuilder bitmap;
        bitmap.bitsPerPixel = 8;
        bitmap.usedColours = 2;
        bitmap.colourTable = {1, 2, 3, 0, 4, 5, 6, 0};
        bitmap.FillRows(1);
        return bitmap;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    const BitmapBuilder good = base();
    const long realSize = static_cast<long>(good.File().size());
    cases.push_back({"declared size past the end", good.File(realSize + 1000)});
    cases.push_back({"declared size below the file header", good.File(10)});
    // Twenty bytes cover the file header and six bytes of the info header.
    cases.push_back({"declared size below the headers", good.File(20)});
    // Close to the top of 32 bits, where a size check that adds to the value could wrap round and
    // pass.
    cases.push_back({"declared size 4 GiB", good.File(0xFFFFFFF0L)});
    BitmapBuilder b = base();
    b.headerSize = 7;
    cases.push_back({"unknown header size", b.File()});
    std::string bigHeader = good.File();
    // Byte 14 is the first after the file header, where the header size is stored low byte first:
    // 0x88, 0x13 is 0x1388, or 5000.
    bigHeader[14] = static_cast<char>(0x88); // header size 5000 in a file of a few dozen bytes
    bigHeader[15] = 0x13;
    cases.push_back({"header larger than the file", bigHeader});
    b = base();
    // File() declares the shortened size, so declared and real size agree and the row length alone
    // must give the cut away.
    b.pixels.resize(b.pixels.size() - 1);
    cases.push_back({"last row cut short", b.File()});
    b = base();
    // 200 entries need 800 bytes, but 8 are stored.
    b.usedColours = 200;
    b.pixels.clear();
    cases.push_back({"colour table past the end", b.File()});
    b = base();
    b.usedColours = 100000;
    cases.push_back({"absurd colour count", b.File()});
    b = base();
    b.compression = 1;
    cases.push_back({"compressed rows", b.File()});
    b = base();
    b.width = 0;
    cases.push_back({"no width", b.File()});
    b = base();
    b.height = 0;
    cases.push_back({"no height", b.File()});
    b = base();
    b.width = 100000;
    cases.push_back({"width beyond any picture", b.File()});
    b = base();
    // A negative height means top row first; a negative width has no such meaning.
    b.width = -4;
    cases.push_back({"negative width", b.File()});
    b = base();
    b.bitsPerPixel = 3;
    cases.push_back({"unknown depth", b.File()});

    for (const Case& c : cases) {
        const std::string path = Write("bad.bmp", c.bytes);
        CDibImage image(path);
        EXPECT_FALSE(image.IsLoaded()) << c.what;
        EXPECT_EQ(image.GetBits(), nullptr) << c.what;
        EXPECT_TRUE(image.ToArgb().empty()) << c.what;
        EXPECT_EQ(image.Message(), path + " 화일을 읽을수 없습니다.") << c.what;
    }
    EXPECT_EQ(g_reported.size(), cases.size());
}

// Four 24-bit pixels make 12 bytes a row, so the resource is 40 + 24 bytes and the cut one ends
// inside its last row.
TEST_F(DibImageTest, TruncatedResourceIsRefusedAndAFailedLoadForgetsTheOldPicture)
{
    BitmapBuilder bitmap;
    bitmap.FillRows(9);
    CDibImage image;
    ASSERT_EQ(image.LoadFromResource(bitmap.Resource()), 1);
    auto cut = bitmap.Resource();
    cut.resize(cut.size() - 3);
    EXPECT_EQ(image.LoadFromResource(cut), 0);
    EXPECT_FALSE(image.IsLoaded());
    // A resource has no path, so the message begins with the space that would follow one.
    EXPECT_EQ(image.Message(), " 화일을 읽을수 없습니다.");
    EXPECT_EQ(image.LoadFromResource({}), 0);
}

} // namespace
