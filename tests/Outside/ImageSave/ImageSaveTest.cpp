// The image-save server, created as the programs create it: a picture whose
// rows come bottom row first stands upright in the BMP and the JPEG it
// writes, the file goes to the Windows path through the drive table, and a
// failure leaves no file behind and says why.

#include "Outside/ImageSave/ImageSaveInterface.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ComServerTable.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace qarn::com;
using namespace qarn::imagesave;

constexpr int kWidth = 33; // odd, so BMP rows need padding
// Half of 20 gives ten rows of each colour: rows 0 to 9 are red, 10 to 19 blue.
constexpr int kHeight = 20;

// Bottom-up blue-green-red rows: the lower half red, the upper half blue.
std::vector<uint8_t> RedUnderBlue()
{
    std::vector<uint8_t> bgr(size_t(kWidth) * kHeight * 3);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            // Source rows are packed without padding, 99 bytes each, unlike the rows of the BMP
            // file.
            uint8_t* p = &bgr[(size_t(row) * kWidth + x) * 3];
            const bool lower = row < kHeight / 2; // row 0 is the bottom
            p[0] = lower ? 0 : 255;
            p[1] = 0;
            p[2] = lower ? 255 : 0;
        }
    return bgr;
}

// Each test gets an empty C: drive and a newly created object. The object is reached only through
// its COM interfaces, so the tests also cover finding and loading the server.
class ImageSave : public testing::Test {
protected:
    void SetUp() override
    {
        // C: of the isolated test process, emptied for each test.
        drive = *qarn::platform::Volumes::Instance().ResolvePath("C:\\", qarn::platform::Access::Write);
        fs::remove_all(drive);
        fs::create_directories(drive);
        // Set before the object is created and put back to empty in TearDown, since it is
        // process-wide state that would otherwise reach later tests.
        qarn::platform::SetProgramFolder(qarn::test::BinFolder());
        // The lambda offers no path to load from, so success together with an empty `hold.module`
        // shows that the activator found the server through its registration.
        const HRESULT hr = CreateComObject(activator, CLSID_ImageSave, nullptr, IImageSave::kIid, saver.Out(), &hold,
                                           [](std::string_view) { return fs::path(); });
        ASSERT_EQ(hr, S_OK) << "the shipped Classes.reg names the server";
        EXPECT_FALSE(hold.module) << "a registered class needs no fallback";
    }
    void TearDown() override
    {
        // The interface goes first: its Release runs code in the server, which must still be
        // loaded at that point.
        saver.Reset();
        ReleaseComServer(hold);
        qarn::platform::SetProgramFolder({});
    }

    // The caller owns the returned BSTR, so the text is copied into a string before it is freed.
    std::string LastError()
    {
        BSTR text = nullptr;
        EXPECT_EQ(saver->GetLastError(&text), S_OK);
        std::string out = BstrText(text);
        FreeBstr(text);
        return out;
    }

    fs::path drive;
    // Members are constructed in the order they are declared, so the store must stay above the
    // activator that is built from it.
    qarn::platform::KeyStore machine{qarn::platform::Hive::LocalMachine,
                                     qarn::test::MakeTempFolder("store") / "HKLM.reg"};
    ComActivator activator{machine, qarn::test::BinFolder()}; // keeps the server loaded
    ComServerHold hold;
    // Declared last and therefore destroyed first, before the hold and the activator that keep its
    // code loaded.
    ComPtr<IImageSave> saver;
};

TEST_F(ImageSave, BmpStandsUpright)
{
    fs::create_directories(drive / "Pictures");
    const std::vector<uint8_t> bgr = RedUnderBlue();
    // The path differs in case from the folder on disk. The save must find the existing
    // "Pictures", while the new file keeps the name as given, "one.BMP".
    ASSERT_EQ(saver->Save("c:\\PICTURES\\one.BMP", bgr.data(), kWidth, kHeight, 95, nullptr), S_OK)
        << LastError();
    const std::string file = qarn::test::ReadFile(drive / "Pictures" / "one.BMP");
    // BMP rows are padded to a multiple of 4 bytes: 33 * 3 = 99, and (99 + 3) & ~3 = 100. The file
    // is then 54 + 100 * 20 = 2,054 bytes long.
    const uint32_t stride = (kWidth * 3 + 3) & ~3;
    ASSERT_EQ(file.size(), 54 + stride * kHeight);
    // The height lies 8 bytes into the info header, which follows the 14-byte file header. A
    // positive value means that the bottom row is stored first; a negative one would mean top row
    // first.
    int32_t height = 0;
    std::memcpy(&height, file.data() + 22, 4);
    EXPECT_EQ(height, kHeight) << "bottom-up";
    EXPECT_EQ(file.substr(0, 2), "BM");
    // Rows count in file order and bytes run blue, green, red, so [2] is red and [0] is blue. The
    // last pixel starts at 54 + 1,900 + 96 = 2,050, leaving one byte of padding after it.
    auto pixel = [&](int fileRow, int x) { return reinterpret_cast<const uint8_t*>(file.data() + 54 + fileRow * stride + x * 3); };
    EXPECT_EQ(pixel(0, 0)[2], 255) << "the first stored row is the bottom: red";
    EXPECT_EQ(pixel(kHeight - 1, kWidth - 1)[0], 255) << "the last stored row is the top: blue";
    EXPECT_EQ(LastError(), "");
}

TEST_F(ImageSave, JpegStandsUprightAtItsQuality)
{
    const std::vector<uint8_t> bgr = RedUnderBlue();
    size_t sizes[2] = {};
    const int qualities[2] = {20, 95};
    // Both rounds write to the same path, so the second also replaces an existing file.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(saver->Save("C:\\still.jpg", bgr.data(), kWidth, kHeight, qualities[i], nullptr), S_OK)
            << LastError();
        const std::string file = qarn::test::ReadFile(drive / "still.jpg");
        sizes[i] = file.size();
        tjhandle d = tjInitDecompress();
        int w = 0, h = 0, sub = 0, space = 0;
        ASSERT_EQ(tjDecompressHeader3(d, reinterpret_cast<const unsigned char*>(file.data()), file.size(), &w, &h,
                                      &sub, &space),
                  0);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        // With flags 0 the decoder writes the top row first, and TJPF_RGB puts red at [0] and blue
        // at [2], the reverse of the source buffer in both respects.
        ASSERT_EQ(tjDecompress2(d, reinterpret_cast<const unsigned char*>(file.data()), file.size(), rgb.data(), w,
                                w * 3, h, TJPF_RGB, 0),
                  0);
        tjDestroy(d);
        // Samples are taken one row in from the edge, at the middle column: row 1, and row 18
        // below. The limit of 200 instead of 255 leaves room for JPEG loss.
        const uint8_t* top = &rgb[(size_t(1) * w + w / 2) * 3];
        const uint8_t* bottom = &rgb[(size_t(h - 2) * w + w / 2) * 3];
        EXPECT_GT(top[2], 200) << "blue on top";
        EXPECT_GT(bottom[0], 200) << "red below";
    }
    EXPECT_LT(sizes[0], sizes[1]) << "a lower quality makes a smaller file";
}

TEST_F(ImageSave, FailuresLeaveNoFileAndSayWhy)
{
    const std::vector<uint8_t> bgr = RedUnderBlue();
    // Two of the cases aim at this file with unusable pictures. Its old content must survive, so a
    // save may not truncate the target before it has checked its input.
    qarn::test::WriteFile(drive / "kept.jpg", "old picture");
    struct {
        const char* path;
        const uint8_t* pixels;
        int width;
        const char* why;
    } const cases[] = {
        {"C:\\x.png", bgr.data(), kWidth, "not supported"},
        {"C:\\missing\\x.bmp", bgr.data(), kWidth, "folder does not exist"},
        {"Q:\\x.bmp", bgr.data(), kWidth, "cannot be found"},
        {"C:\\kept.jpg", nullptr, kWidth, "empty"},
        {"C:\\kept.jpg", bgr.data(), 0, "empty"},
        {"", bgr.data(), kWidth, "No file name"},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so that one wrong case doesn't hide the others.
        EXPECT_NE(saver->Save(c.path, c.pixels, c.width, kHeight, 95, nullptr), S_OK) << c.path;
        EXPECT_NE(LastError().find(c.why), std::string::npos) << c.path << ": " << LastError();
    }
    EXPECT_EQ(qarn::test::ReadFile(drive / "kept.jpg"), "old picture");
    std::vector<std::string> names;
    // The drive was empty at SetUp, so any further name here was left by one of the failed saves.
    for (const auto& entry : fs::recursive_directory_iterator(drive))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.jpg"}) << "no temporary or partial file";

    ASSERT_EQ(saver->Save("C:\\kept.jpg", bgr.data(), kWidth, kHeight, 95, nullptr), S_OK);
    EXPECT_EQ(LastError(), "") << "a success clears the last failure";
    // FF D8 is the marker that opens every JPEG, proof that the old text was replaced.
    EXPECT_EQ(qarn::test::ReadFile(drive / "kept.jpg").substr(0, 2), "\xFF\xD8");
}

// The object's second interface turns off the per-file writes to disk; the
// saved file is the same either way, a failure still leaves nothing, and
// both interfaces are one object.
TEST_F(ImageSave, WritingWithoutDurabilitySavesTheSameFile)
{
    ComPtr<IImageSaveWriting> writing;
    ASSERT_EQ(saver->QueryInterface(IImageSaveWriting::kIid, writing.Out()), S_OK);
    ComPtr<IImageSave> again;
    ASSERT_EQ(writing->QueryInterface(IImageSave::kIid, again.Out()), S_OK);
    // COM promises equal pointers only for IUnknown; here the object must hand out the same
    // IImageSave pointer as well.
    EXPECT_EQ(again.Get(), saver.Get());

    const std::vector<uint8_t> bgr = RedUnderBlue();
    std::string files[2];
    // The flag doubles as the index, so files[1] holds the durable save and files[0] the other.
    // The durable one runs first, and the second overwrites it.
    for (const int durable : {1, 0}) {
        ASSERT_EQ(writing->SetDurable(durable), S_OK);
        ASSERT_EQ(saver->Save("C:\\both.bmp", bgr.data(), kWidth, kHeight, 95, nullptr), S_OK) << LastError();
        files[durable] = qarn::test::ReadFile(drive / "both.bmp");
        // Made after the file was read, once in each mode, so the listing at the end covers
        // failures with and without durability.
        EXPECT_NE(saver->Save("C:\\missing\\x.bmp", bgr.data(), kWidth, kHeight, 95, nullptr), S_OK);
    }
    EXPECT_EQ(files[0], files[1]);
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(drive))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"both.bmp"}) << "no temporary or partial file";
}

} // namespace
