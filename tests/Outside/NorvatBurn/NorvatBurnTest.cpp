// The burner library as QarnViewer binds it, on a "stdio:" pseudo-drive
// whose image file is read back with libisofs.

#include "Viewer/export/BurnEngineDll.h"

#include "Platform/Modules.h"
#include "Platform/Volumes.h"
#include "IsoImageReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;
using namespace burn;

// Two folders under a temporary root play the drives C: and F:, and F: also names the pseudo-drive
// that writes to disc.iso. Every test starts with the engine running and the burn API initialised.
class NorvatBurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test::MakeTempFolder("burn");
        fs::create_directories(root / "C/QarnTech/Qarn/20240105");
        fs::create_directories(root / "F");
        image = root / "disc.iso";
        setenv("QARN_DRIVES",
               ("C=" + (root / "C").string() + ";F=" + (root / "F").string() + ",5,stdio:" + image.string()).c_str(), 1);
        // The drive table must be read again after QARN_DRIVES has changed, and before the library
        // is loaded and looks for its burners.
        platform::Volumes::Instance().Reload();
        // The install folder has to be known before the load below, which gives the library by
        // file name alone.
        platform::AddInstallFolder(NORVAT_BURN_FOLDER);
        dll.Load(platform::Module::Load("NorvatBurnDll.dll"), prompter);
        ASSERT_TRUE(dll.BindFunctions());
        // Fills in the engine number that every later call passes back.
        dll.StartBurnEngine(&engine);
        ASSERT_EQ(dll.InitBurnAPI(kBurnApiId, engine, 0, 0, 0), kBurnSuccess);
    }
    void TearDown() override
    {
        // Shut down in the reverse order of SetUp: the API first, then the engine it was opened
        // on.
        dll.UnInitBurnAPI(engine);
        EXPECT_EQ(dll.StopBurnEngine(engine), kBurnSuccess);
    }

    // Packs the pairs into the flat table BurnDiscEx reads: fixed-size records with the source
    // path at the start and the destination at kBurnDestOffset. Lengths aren't checked, so each
    // path with its terminator must fit its field. The table holds no count; the caller passes the
    // number of files separately.
    std::vector<uint8_t> Entries(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::vector<uint8_t> entries(files.size() * kBurnFileEntrySize, 0);
        for (size_t i = 0; i < files.size(); ++i) {
            std::memcpy(entries.data() + i * kBurnFileEntrySize, files[i].first.c_str(), files[i].first.size() + 1);
            std::memcpy(entries.data() + i * kBurnFileEntrySize + kBurnDestOffset, files[i].second.c_str(),
                        files[i].second.size() + 1);
        }
        return entries;
    }

    fs::path root;
    fs::path image;
    // Stands above `dll`, which is given it in Load, so that it is destroyed after it.
    test::ScriptedPrompter prompter;
    CBurnEngineDll dll;
    int32_t engine = 0;
};

TEST_F(NorvatBurnTest, BurnersMediaAndApi)
{
    int32_t apis = 0;
    ASSERT_EQ(dll.GetNumberOfInstalledBurnAPI(engine, &apis), kBurnSuccess);
    EXPECT_EQ(apis, 1);
    std::vector<uint8_t> api(kApiInfoSize, 0);
    ASSERT_EQ(dll.GetBurnAPIDetails(engine, api.data()), kBurnSuccess);
    int32_t id = 0;
    // The structures are plain byte buffers with fields at fixed offsets, so values are copied out
    // instead of read through a cast pointer, which would need alignment.
    std::memcpy(&id, api.data(), 4);
    EXPECT_EQ(id, kBurnApiId);

    int32_t burners = 0;
    ASSERT_EQ(dll.GetNumberOfBurners(engine, &burners), kBurnSuccess);
    ASSERT_EQ(burners, 1);
    std::vector<uint8_t> info(kBurnerInfoSize, 0);
    ASSERT_EQ(dll.GetBurnerInformation(engine, info.data()), kBurnSuccess);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.data() + kBurnerRootOffset), "F:\\");
    EXPECT_EQ(dll.SetActiveBurner(engine, 0), kBurnSuccess);
    // With one burner, index 0 is the only valid choice.
    EXPECT_NE(dll.SetActiveBurner(engine, 1), kBurnSuccess);

    std::vector<uint8_t> media(kMediaInfoSize, 0);
    ASSERT_EQ(dll.GetMediaInformation(engine, media.data()), kBurnSuccess);
    int64_t kb = 0;
    std::memcpy(&kb, media.data() + kMediaFreeOffset, 8);
    const auto space = fs::space(root);
    EXPECT_GT(kb, 0);
    // The two readings are taken at different moments while other programs may write to the disk,
    // so they may differ by 64 * 1024 KB, or 64 MB.
    EXPECT_NEAR(static_cast<double>(kb), static_cast<double>(space.available / 1024), 64.0 * 1024)
        << "a pseudo-drive's room is its file system's, in KB";
    EXPECT_EQ(dll.AbortBurnProcess(engine), kBurnNothingToAbort);
}

TEST_F(NorvatBurnTest, BurnReadsBackByteForByte)
{
    std::string recording(300000, '\0');
    // i * 7 alone would repeat every 256 bytes. Adding i / 251 breaks that, so data displaced by
    // one 2,048-byte disc sector differs by 8 or 9 in each byte and can't pass as correct.
    for (size_t i = 0; i < recording.size(); ++i)
        recording[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(test::WriteFile(root / "C/QarnTech/Qarn/20240105/09000003.qsf", recording));
    ASSERT_TRUE(test::WriteFile(root / "C/QarnTech/Qarn/20240105/09000003.inx", "index"));
    std::vector<uint8_t> props(kBurnPropertiesSize, 0);
    // Seven bytes take in the terminator. The label must be set before the burn to come back as
    // the volume name.
    std::memcpy(props.data() + kBurnLabelOffset, "Backup", 7);
    ASSERT_EQ(dll.SetBurnProperties(engine, props.data()), kBurnSuccess);
    auto entries = Entries({{"C:\\QarnTech\\Qarn\\20240105\\09000003.qsf", "F:\\qarntech\\qarn\\20240105\\09000003.qsf"},
                            {"C:\\QarnTech\\Qarn\\20240105\\09000003.inx", "F:\\qarntech\\qarn\\20240105\\09000003.inx"}});
    ASSERT_EQ(dll.BurnDiscEx(engine, entries.data(), 2), kBurnSuccess);
    std::vector<uint8_t> status(kBurnStatusSize, 0);
    dll.BurnStatus(engine, status.data());
    int32_t percent = 0;
    std::memcpy(&percent, status.data(), 4);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(dll.EjectDISC(engine, 1), kBurnSuccess);

    test::IsoReader reader(image);
    ASSERT_TRUE(reader.ok);
    EXPECT_EQ(reader.VolumeId(), "Backup");
    // On the disc the destination path counts, in its own lower case, without the drive and with
    // forward slashes.
    EXPECT_EQ(reader.Read("/qarntech/qarn/20240105/09000003.qsf"), recording);
    EXPECT_EQ(reader.Read("/qarntech/qarn/20240105/09000003.inx"), "index");

    // Must follow the reading above, because it empties the image file.
    EXPECT_EQ(dll.FormatDISC(engine, 1), kBurnSuccess);
    std::vector<uint8_t> format(kFormatStatusSize, 0);
    dll.GetFormatStatus(engine, format.data());
    std::memcpy(&percent, format.data(), 4);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(fs::file_size(image), 0u) << "formatting empties the pseudo-drive";
}

TEST_F(NorvatBurnTest, MissingSourceAndAbort)
{
    auto missing = Entries({{"C:\\QarnTech\\Qarn\\20240105\\gone.qsf", "F:\\qarntech\\gone.qsf"}});
    EXPECT_EQ(dll.BurnDiscEx(engine, missing.data(), 1), kBurnStreamFailed);
    // The image may be absent or empty, and both count as nothing written.
    EXPECT_FALSE(fs::exists(image) && fs::file_size(image) > 0) << "nothing is written for a missing source";

    // A large sparse source keeps the burn running long enough to be aborted.
    {
        std::ofstream big(root / "C/big.bin", std::ios::binary);
        // Seeking to 256 << 20 = 268,435,456 and writing one byte gives that size without writing
        // the data. The enclosing block closes the file before the burn opens it.
        big.seekp(256 << 20);
        big.put('x');
    }
    auto entries = Entries({{"C:\\big.bin", "F:\\big.bin"}});
    // BurnDiscEx returns only when the burn is over, so it needs its own thread. `entries` is
    // declared first and outlives the future, whose destructor waits for the burn even if an
    // assertion leaves the test early.
    auto burn = std::async(std::launch::async, [&] { return dll.BurnDiscEx(engine, entries.data(), 1); });
    // Until the burn has really begun there is nothing to abort, so the call is repeated. The
    // check inside ends the loop if the burn finishes first, which would otherwise spin forever.
    while (dll.AbortBurnProcess(engine) != kBurnSuccess) {
        ASSERT_NE(burn.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "the burn ended unaborted";
    }
    EXPECT_EQ(burn.get(), kBurnAborted);
    // The abort must not linger: once the burn has returned, the engine is idle again.
    EXPECT_EQ(dll.AbortBurnProcess(engine), kBurnNothingToAbort);
}

// Without a library the wrapper must report the problem once, and its calls must return a failure
// instead of going through unset pointers. The second half gives the same object a table with a
// single function, to show that a partial binding is refused as a whole.
TEST(NorvatBurnBinding, MissingLibraryAndMissingFunction)
{
    test::ScriptedPrompter prompter;
    CBurnEngineDll dll;
    dll.Load(std::nullopt, prompter);
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"Unable to load NorvatBurnDll.dll!"}));
    EXPECT_FALSE(dll.BindFunctions());
    int32_t engine = 0;
    EXPECT_EQ(dll.StartBurnEngine(&engine), kBurnFailure);

    CBurnEngineDll::Functions table;
    // A lambda without captures converts to the plain function pointer the table holds.
    table.startBurnEngine = [](int32_t* e) {
        *e = 9;
        return kBurnSuccess;
    };
    dll.LoadTable(table);
    EXPECT_FALSE(dll.BindFunctions()) << "seventeen functions are missing";
    EXPECT_FALSE(dll.IsLoaded()) << "a failed binding releases the library";
}

} // namespace
} // namespace qarn::exporting
