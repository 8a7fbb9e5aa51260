// qsfexport --kind own, started as a program on a generated sample archive:
// cameras 1, 2 and 3 from 09:05 to 10:05 copied to the removable E:. The
// recordings inside the span arrive byte for byte; the edges are cuts named
// by their new start, from the key frame at or before 09:05 (the player's
// file source opens them and finds the same key frames), with index
// files equal to a scan; the hour files hold the copied recordings only;
// the protected camera 3 asks for its password once; nothing stays staged;
// and qsfplay plays the copy.

#include "Platform/Volumes.h"
#include "Viewer/export/ExportFile.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/OwnCopyRun.h"
#include "Viewer/export/OwnFormatCopy.h"
#include "Viewer/export/SpanWriters.h"
#include "Viewer/playback/QsfFileSource.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/playback/archive/HourIndex.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/SamplePlan.h"

#include "HostProcess.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace qarn::exporting;

namespace {

SlotTime At(int h, int m, int s)
{
    SlotTime t = 0;
    ComposeTimeMs(h, m, s, 0, 0, t);
    return t;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The key-frame times of a recording (absolute), from its index as the
// reader loads it.
std::vector<SlotTime> KeyFrameTimes(const fs::path& path)
{
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    EXPECT_EQ(recording.Open(path.string(), false), 0u) << path;
    recording.LoadIndex();
    std::vector<SlotTime> times;
    for (const auto& entry : recording.Index())
        times.push_back(recording.StartTime() + entry.time);
    return times;
}

// The key-frame times (relative to the recording's start) the player's own
// file source finds when it opens the recording; empty when it refuses it.
std::vector<uint32_t> PlayerKeyFrameTimes(const fs::path& path)
{
    struct Owner : IQsfSourceOwner {
        void PostOwnerMessage(uint32_t) override {}
        void SendOwnerMessage(uint32_t) override {}
        qsf::Guid CurrentVideoGuid() const override { return {}; }
        void SetLiveEnd() override {}
    } owner;
    ManualTimerHost timers;
    CQSFFileSource3 source(timers, nullptr);
    std::vector<uint32_t> times;
    if (source.Attach(&owner) != 1 || source.Open(path.string()) != 1)
        return times;
    for (const auto& entry : source.Index().entries)
        times.push_back(entry.time);
    return times;
}

class OwnCopyTool : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = qarn::test::MakeTempFolder("own-sample");
        qsfgen::GeneratorOptions options;
        options.drive = s_root / "C";
        options.cameras = 3;
        options.hours = 2;
        const qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
        qsfgen::GeneratorReport report;
        std::string error;
        ASSERT_TRUE(qsfgen::GenerateArchive(plan, "", 3, report, error)) << error;
    }

    void SetUp() override
    {
        fs::remove_all(s_root / "E");
        fs::create_directories(s_root / "E");
        SetDrives("C=" + (s_root / "C").string() + ";E=" + (s_root / "E").string() + ",2");
    }

    static void SetDrives(const std::string& drives)
    {
        setenv("QARN_DRIVES", drives.c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
    }

    struct Run {
        int code = -1;
        std::vector<std::string> out;
        std::string messages;
    };
    Run Start(const fs::path& program, const std::vector<std::string>& args)
    {
        const fs::path folder = qarn::test::MakeTempFolder("own-run");
        qarn::test::HostProcess process(program, args, folder / "out.txt", folder / "err.txt");
        const std::optional<int> exit = process.WaitForExit(std::chrono::minutes(3));
        EXPECT_TRUE(exit);
        return {exit.value_or(-1), Lines(qarn::test::ReadFile(folder / "out.txt")),
                qarn::test::ReadFile(folder / "err.txt")};
    }

    static fs::path s_root;
};

fs::path OwnCopyTool::s_root;

TEST_F(OwnCopyTool, CopiesThreeCamerasOfAnHourWithCutsAndHourFiles)
{
    const Run run = Start(qarn::test::BinFolder() / "qsfexport",
                          {"--kind", "own", "--drive", "C", "--date", "20240105", "--cameras", "1,2,3", "--from",
                           "09:05", "--to", "10:05", "--out", "E:\\", "--password", "1234"});
    ASSERT_EQ(run.code, 0) << run.messages;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out[0], "0x00000000");
    // Camera 3 is protected: its two cuts ask once, the password carries.
    size_t asked = 0;
    for (size_t at = run.messages.find("password asked"); at != std::string::npos;
         at = run.messages.find("password asked", at + 1))
        ++asked;
    EXPECT_EQ(asked, 1u) << run.messages;

    const fs::path source = s_root / "C" / "QarnTech" / "Qarn" / "20240105";
    const fs::path copy = s_root / "E" / "QarnTech" / "Qarn" / "20240105";
    // Recordings inside the span: whole, byte for byte, with their index.
    for (const char* name : {"09300800.qsf", "09300800.inx", "09302301.qsf", "09301602.qsf", "09301602.inx"})
        EXPECT_EQ(qarn::test::ReadFile(copy / name), qarn::test::ReadFile(source / name)) << name;
    // Nothing outside the span.
    EXPECT_FALSE(fs::exists(copy / "10300403.qsf"));
    EXPECT_FALSE(fs::exists(copy / "09002000.qsf"));

    // The cuts at 09:05 of each camera, named after their first key frame.
    struct Cut {
        const char* original;
        const char* cut;
    } const cuts[] = {{"09002000.qsf", "09050000.qsf"}, {"09002201.qsf", "09045201.qsf"}, {"09001602.qsf", ""}};
    for (const Cut& c : cuts) {
        if (!*c.cut)
            continue;
        SCOPED_TRACE(c.cut);
        ASSERT_TRUE(fs::exists(copy / c.cut));
        const std::vector<SlotTime> all = KeyFrameTimes(source / c.original);
        const std::vector<SlotTime> part = KeyFrameTimes(copy / c.cut);
        // From the key frame at or before 09:05 to the original's end.
        std::vector<SlotTime> want;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] >= At(9, 5, 0) || (i + 1 < all.size() && all[i + 1] > At(9, 5, 0)))
                want.push_back(all[i]);
        EXPECT_EQ(part, want);
        // The player's file source opens the cut and finds the same key frames.
        std::vector<uint32_t> relative;
        for (const SlotTime t : part)
            relative.push_back(t - part.front());
        const std::vector<uint32_t> played = PlayerKeyFrameTimes(copy / c.cut);
        ASSERT_FALSE(played.empty());
        std::vector<uint32_t> playedRelative;
        for (const uint32_t t : played)
            playedRelative.push_back(t - played.front());
        EXPECT_EQ(playedRelative, relative);
        // Its index file is a scan of the cut.
        const fs::path scanned = qarn::test::MakeTempFolder("own-scan") / "scan.inx";
        ExportFile out;
        ASSERT_TRUE(out.Create(scanned));
        ASSERT_EQ(WriteScannedIndex((copy / c.cut).string(), out), 0u);
        ASSERT_TRUE(out.Close());
        fs::path index = copy / c.cut;
        index.replace_extension(".inx");
        EXPECT_EQ(qarn::test::ReadFile(index), qarn::test::ReadFile(scanned));
    }
    // Camera 3's first recording is cut too and named by its key frame.
    bool cameraThreeCut = false;
    for (const auto& entry : fs::directory_iterator(copy)) {
        const std::string name = entry.path().filename().string();
        cameraThreeCut = cameraThreeCut || (name.size() == 12 && name.substr(6) == "02.qsf" && name < "09300000");
    }
    EXPECT_TRUE(cameraThreeCut);

    // Camera 1's hour file: the cut from 09:05, the whole recording of
    // 09:30, the cut up to 10:05; records of other recordings left out.
    const auto records =
        qarn::playback::ParseHourIndex(qarn::test::ReadFile(s_root / "E" / "QarnTech" / "Log" / "2024010500.RSF"));
    std::vector<int> openings;
    std::vector<int> closings;
    for (const auto& r : records) {
        if (r.flagsA & qarn::playback::kIndexFileStart)
            openings.push_back(r.time);
        if (r.flagsA == qarn::playback::kIndexFileEnd)
            closings.push_back(r.time);
    }
    ASSERT_EQ(openings.size(), 3u);
    ASSERT_EQ(closings.size(), 3u);
    EXPECT_EQ(openings.front(), 90500);
    EXPECT_EQ(closings.back(), 100500);
    // The rest are the recorder's own records of those recordings.
    const auto original =
        qarn::playback::ParseHourIndex(qarn::test::ReadFile(s_root / "C" / "QarnTech" / "log" / "2024010500.RSF"));
    auto inOriginal = [&](uint8_t type, int time) {
        for (const auto& r : original)
            if ((r.flagsA & type) && r.time == time)
                return true;
        return false;
    };
    // The first cut closes at its own last frame, inside its original.
    EXPECT_GT(closings[0], openings[0]);
    EXPECT_LT(closings[0], openings[1]);
    EXPECT_TRUE(inOriginal(qarn::playback::kIndexFileStart, openings[1]));
    EXPECT_TRUE(inOriginal(qarn::playback::kIndexFileEnd, closings[1]));
    EXPECT_TRUE(inOriginal(qarn::playback::kIndexFileStart, openings[2]));
    // The day log and the staging root.
    EXPECT_EQ(qarn::test::ReadFile(s_root / "E" / "QarnTech" / "Log" / "20240105.LOG"),
              qarn::test::ReadFile(s_root / "C" / "QarnTech" / "log" / "20240105.LOG"));
    EXPECT_FALSE(fs::exists(s_root / "C" / "Temp"));

    // The copy plays: qsfplay on E: alone from 09:05.
    SetDrives("C=" + (s_root / "E").string());
    const Run play = Start(qarn::test::BinFolder() / "qsfplay",
                           {"2024-01-05", "09:05:00", "--channels", "2", "--seconds", "3", "--fake-clock"});
    EXPECT_EQ(play.code, 0) << play.messages;
    const std::string played = [&] {
        std::string s;
        for (const auto& line : play.out)
            s += line + "\n";
        return s;
    }();
    EXPECT_NE(played.find("picture 0 09:05:00.000"), std::string::npos) << played;
    EXPECT_NE(played.find("open 1 C:\\QARNTECH\\QARN\\20240105\\09045201.QSF"), std::string::npos) << played;
    EXPECT_NE(played.find("picture 1 09:05:00.000"), std::string::npos) << played;
}

TEST_F(OwnCopyTool, WithoutThePasswordTheProtectedCameraIsLeftOut)
{
    const Run run = Start(qarn::test::BinFolder() / "qsfexport",
                          {"--kind", "own", "--drive", "C", "--date", "20240105", "--cameras", "3", "--from", "09:05",
                           "--to", "10:05", "--out", "E:\\Backup\\"});
    EXPECT_EQ(run.code, 1);
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out[0], "0xF0080000");
    EXPECT_NE(run.messages.find("Incorrect Password. Retry Again."), std::string::npos) << run.messages;
    EXPECT_FALSE(fs::exists(s_root / "E" / "Backup" / "QarnTech" / "Qarn"));
    EXPECT_FALSE(fs::exists(s_root / "C" / "Temp"));
}

// A copy to a drive's root fills that drive's QarnTech\Qarn, where the
// recorder's recordings are gathered: a later copy that took them as
// recordings would list each twice and write every record twice into the
// rebuilt hour files. The drive of a copy is never a source.
TEST_F(OwnCopyTool, ACopysDriveIsNeverASource)
{
    SetDrives("C=" + (s_root / "C").string() + ";E=" + (s_root / "E").string() + ",2;G=" +
              (s_root / "G").string() + ",2");
    fs::remove_all(s_root / "G");
    fs::create_directories(s_root / "G");
    const auto& volumes = qarn::platform::Volumes::Instance();
    OwnCopySetup setup;
    setup.volumes = &volumes;
    setup.stagingRoot = StagingRoot(volumes);
    const CopySpan span{{2024, 1, 5, 9, 5}, {2024, 1, 5, 10, 5}};
    const std::vector<std::string> entries{PeriodEntry(0, span), PeriodEntry(1, span)};
    // What the copy worker does with the lists, and the staging clean-up.
    auto copy = [&](const PreparedOwnCopy& prepared) {
        ASSERT_TRUE(prepared.ok);
        for (size_t i = 0; i < prepared.sources.size(); ++i) {
            const auto from = volumes.ResolvePath(prepared.sources[i]);
            const auto to = volumes.ResolvePath(prepared.destinations[i], qarn::platform::Access::Write);
            ASSERT_TRUE(from && to) << prepared.sources[i];
            fs::create_directories(to->parent_path());
            fs::copy_file(*from, *to, fs::copy_options::overwrite_existing);
        }
        CleanStaging(*volumes.ResolvePath(setup.stagingRoot));
    };
    auto onDrive = [](const PreparedOwnCopy& prepared, char drive) {
        return std::count_if(prepared.sources.begin(), prepared.sources.end(),
                             [drive](const std::string& s) { return s.front() == drive; });
    };
    auto tree = [](const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).generic_string()] = qarn::test::ReadFile(entry.path());
        return files;
    };

    const PreparedOwnCopy first = PrepareOwnCopy(setup, entries, RunDestination("E:\\", false), false);
    ASSERT_FALSE(first.sources.empty());
    EXPECT_EQ(onDrive(first, 'E'), 0);
    ASSERT_NO_FATAL_FAILURE(copy(first));
    const auto onE = tree(s_root / "E");

    // The same copy onto E: again: E:'s copy is not gathered, so nothing is
    // copied onto itself and E: holds the same files afterwards.
    const PreparedOwnCopy again = PrepareOwnCopy(setup, entries, RunDestination("E:\\", false), false);
    EXPECT_EQ(onDrive(again, 'E'), 0);
    EXPECT_EQ(again.destinations, first.destinations);
    ASSERT_NO_FATAL_FAILURE(copy(again));
    EXPECT_EQ(tree(s_root / "E"), onE);

    // Another removable drive is a recorder drive until a copy went there.
    const PreparedOwnCopy unmarked = PrepareOwnCopy(setup, entries, RunDestination("G:\\", false), false);
    EXPECT_GT(onDrive(unmarked, 'E'), 0);
    CleanStaging(*volumes.ResolvePath(setup.stagingRoot));

    // The second copy onto G: with E: known as a copy's drive: G: gets
    // exactly what E: got, hour files included.
    setup.copyDrives = "E";
    const PreparedOwnCopy second = PrepareOwnCopy(setup, entries, RunDestination("G:\\", false), false);
    EXPECT_EQ(onDrive(second, 'E'), 0);
    ASSERT_NO_FATAL_FAILURE(copy(second));
    EXPECT_EQ(tree(s_root / "G"), onE);
    EXPECT_FALSE(fs::exists(s_root / "C" / "Temp"));
}

} // namespace
