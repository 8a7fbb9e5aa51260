// The day's recordings of a channel: which files are listed and in what
// order, which file holds a time, and where reading starts for a time.

#include "FakeSearchHost.h"

#include "Trovix/engine/DayRecordings.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

using namespace qarn::trovix;
using trovixtest::FakeSearchHost;

// Fixture that gives a test a day folder of its own, so files written by one test do not turn up
// in another's listing. Recordings are written through the host path in folder, while the list is
// handed the Windows form of the same path.
class FileList : public testing::Test {
protected:
    void SetUp() override
    {
        // Adding 100 and cutting off the first digit pads the counter to two digits: the first
        // test gets 101, then "01", and so the day 20240101.
        day = "202401" + std::to_string(100 + ++s_days).substr(1);
        folder = *qarn::platform::Volumes::Instance().ResolvePath("C:\\QarnTech\\Qarn\\" + day,
                                                                 qarn::platform::Access::Write);
        fs::create_directories(folder);
    }

    // A recording of `minutes` from hh:mm, frames every 40 ms for a second.
    QsfWriter Recording(int hour, int minute, uint32_t minutes, bool closed = true)
    {
        QsfRecordingLayout layout = qsftest::Layout(18);
        layout.startHour = uint8_t(hour);
        layout.startMinute = uint8_t(minute);
        layout.closed = closed;
        // An open recording keeps the layout's own duration and ignores minutes, so callers pass 0
        // for it.
        if (closed)
            layout.durationOverride = minutes * 60000;
        QsfWriter writer(layout);
        // 50 frames with a key frame every tenth and two packets a frame. The last frame stands at
        // 49 * 40 = 1960 ms, however many minutes the header claims.
        qsftest::AddFrames(writer, 50, 10, 2, 700);
        return writer;
    }
    std::string Add(const QsfWriter& writer, const std::string& name)
    {
        writer.WriteFile(folder / name);
        return "C:\\QarnTech\\Qarn\\" + day + "\\" + name;
    }

    static inline int s_days = 0;
    std::string day;
    fs::path folder;
    // The order of these members matters: the parser is built on run, and the list on host and
    // parser, so those have to be constructed first.
    FakeSearchHost host;
    QsfFixedKeyStream run{std::nullopt};
    CRecordParser parser{QsfDialect::Search, run};
    CRecordingFileList list{host, parser};
};

TEST(FileStartTime, RepeatedHourFileSortsFirst)
{
    // The letter takes one millisecond off. 12:30:00 is 45000000, so the repeated hour's file gets
    // 44999999 and sorts ahead of the plain file of the same time.
    EXPECT_EQ(ParseFileStartTime("C:\\QarnTech\\Qarn\\20240105\\12300003D.qsf"), TimeOfDay(12, 30, 0) - 1);
    EXPECT_EQ(ParseFileStartTime("C:\\QarnTech\\Qarn\\20240105\\12300003.qsf"), TimeOfDay(12, 30, 0));
    EXPECT_EQ(ParseFileStartTime("C:\\QarnTech\\Qarn\\20240105\\12300003d.qsf"), TimeOfDay(12, 30, 0) - 1);
    // Recorders write either case.
    EXPECT_TRUE(IsRepeatedHourName("12300003D.qsf"));
    EXPECT_TRUE(IsRepeatedHourName("12300003d.qsf"));
    EXPECT_FALSE(IsRepeatedHourName("12300003.qsf"));
    EXPECT_FALSE(IsRepeatedHourName("12300003e.qsf"));
}

// The repeated hour's file, named with either case of its letter.
class RepeatedHourLetter : public FileList, public testing::WithParamInterface<char> {};

// Five files are written out of order and three must be listed: 11000004 belongs to channel 4, and
// 09000003 is filler too small to be a recording.
TEST_P(RepeatedHourLetter, DayListsTheChannelsFilesInOrder)
{
    const std::string repeated = std::string("12300003") + GetParam() + ".qsf";
    Add(Recording(12, 30, 30), "12300003.qsf");
    Add(Recording(12, 30, 30), repeated);
    Add(Recording(10, 0, 60), "10000003.qsf");
    Add(Recording(11, 0, 60), "11000004.qsf");
    std::ofstream(folder / "09000003.qsf", std::ios::binary) << std::string(1000, 'x');

    const DaySpan span = FindDayRecordings(list, qarn::platform::Volumes::Instance(), day, 3, "");
    EXPECT_TRUE(span.anyMet);
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_NE(list.Entries()[0].path.find("\\10000003.qsf"), std::string::npos);
    EXPECT_NE(list.Entries()[1].path.find(repeated), std::string::npos);
    // The plain name cannot match the repeated hour's file by accident, because there the letter
    // stands between the digits and the dot.
    EXPECT_NE(list.Entries()[2].path.find("12300003.qsf"), std::string::npos);
    // The span comes from listed files: the skipped 9:00 file does not pull the start forward, and
    // the end is 12:30 plus 30 minutes.
    EXPECT_EQ(span.firstStart, TimeOfDay(10, 0, 0));
    EXPECT_EQ(span.lastEnd, TimeOfDay(13, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(EitherCase, RepeatedHourLetter, testing::Values('D', 'd'),
                         [](const testing::TestParamInfo<char>& info) {
                             return info.param == 'D' ? std::string("UpperCase") : std::string("LowerCase");
                         });

TEST_F(FileList, SmallFileIsMetButNotListed)
{
    std::ofstream(folder / "09000003.qsf", std::ios::binary) << std::string(1000, 'x');
    const DaySpan span = FindDayRecordings(list, qarn::platform::Volumes::Instance(), day, 3, "");
    // A file of the channel counts as met even when it is not listed, which tells a day with
    // unusable files from a day with none, as channel 5 shows below.
    EXPECT_TRUE(span.anyMet);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_FALSE(FindDayRecordings(list, qarn::platform::Volumes::Instance(), day, 5, "").anyMet);
}

TEST_F(FileList, FileForATime)
{
    list.AddFile(Add(Recording(10, 0, 60), "10000000.qsf"));
    list.AddFile(Add(Recording(11, 30, 30), "11300000.qsf"));
    // The files cover 10:00 to 11:00 and 11:30 to 12:00. A time before the first file or in the
    // gap goes to the next file, 12:00 still belongs to the file ending there, and a time past the
    // last end gives -1.
    struct {
        uint32_t time;
        int index;
    } const cases[] = {{TimeOfDay(9, 0, 0), 0}, {TimeOfDay(10, 30, 0), 0}, {TimeOfDay(11, 10, 0), 1},
                       {TimeOfDay(12, 0, 0), 1}, {TimeOfDay(12, 30, 0), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(list.FindFileIndex(c.time), c.index) << TimeText(c.time);
    // No two files overlap here, so the host must not be asked.
    EXPECT_EQ(host.daylightQuestions, 0);
}

// 1:30 lies in both files, so their times alone cannot decide. Answer 1 picks the file with the
// letter, which sorts first, and 0 picks the plain one.
TEST_F(FileList, OverlappingHoursAskTheDaylightQuestion)
{
    list.AddFile(Add(Recording(1, 0, 60), "01000000D.qsf"));
    list.AddFile(Add(Recording(1, 0, 60), "01000000.qsf"));
    for (int answer : {1, 0}) {
        host.daylightAnswer = answer;
        EXPECT_EQ(list.FindFileIndex(TimeOfDay(1, 30, 0)), answer == 1 ? 0 : 1);
    }
    // One question per lookup: the first answer is not remembered for the second.
    EXPECT_EQ(host.daylightQuestions, 2);
}

TEST_F(FileList, LengthFromTheSidecarOfALowerCaseNameAndTheRecordingUntouched)
{
    const std::string path = Add(Recording(8, 0, 0, false), "08000000.qsf");
    std::vector<uint8_t> sidecar(16, 0);
    // The word at byte 12 of the sidecar is the length in milliseconds; 123456 differs from the
    // 1960 ms of the frames, so the source of the length is plain.
    qsftest::Put32(sidecar, 12, 123456);
    std::ofstream(folder / "08000000.inx", std::ios::binary).write(reinterpret_cast<const char*>(sidecar.data()), 16);
    const std::string before = qarn::test::ReadFile(folder / "08000000.qsf");

    ASSERT_EQ(list.AddFile(path), 1);
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].end - list.Entries()[0].start, 123456u);
    EXPECT_EQ(qarn::test::ReadFile(folder / "08000000.qsf"), before);

    // Without a sidecar the last packet's time stamp is the length.
    fs::remove(folder / "08000000.inx");
    // Without clearing, the entry made with the sidecar would still be first and hide the new
    // length.
    list.Clear();
    list.AddFile(path);
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].end - list.Entries()[0].start, 49u * 40);
}

TEST_F(FileList, MalformedHeaderIsNotListed)
{
    std::vector<uint8_t> bytes = Recording(8, 0, 1).Build();
    qsftest::Put32(bytes, 0, 0x12345678);
    std::ofstream(folder / "08000000.qsf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The return value tells that the file was there, not that it was listed: a damaged header
    // still gives 1, a missing file 0.
    EXPECT_EQ(list.AddFile("C:\\QarnTech\\Qarn\\" + day + "\\08000000.qsf"), 1);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.AddFile("C:\\QarnTech\\Qarn\\" + day + "\\missing.qsf"), 0);
}

TEST_F(FileList, PositionForATimeByIndexAndByScan)
{
    const QsfWriter indexed = Recording(10, 0, 1);
    list.AddFile(Add(indexed, "10000000.qsf"));
    // Left open, this recording is searched by reading its packets. Its length comes from the last
    // time stamp, so 10:01:00.500 falls inside it.
    const QsfWriter scanned = Recording(10, 1, 0, false);
    list.AddFile(Add(scanned, "10010000.qsf"));
    const auto& keys = indexed.Index(); // a key frame every 400 ms
    ASSERT_GE(keys.size(), 3u);

    int index = -1;
    uint32_t offset = 0;
    // Key frames lie at 0, 400 and 800 ms, so 500 ms goes back to the one at 400, keys[1].
    EXPECT_EQ(list.FindPositionForTime(TimeOfDay(10, 0, 0, 500), 0, false, index, offset), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(offset, keys[1].offset) << "the key frame at or before the time";
    EXPECT_EQ(list.FindPositionForTime(TimeOfDay(10, 0, 0), 0, false, index, offset), 1);
    EXPECT_EQ(offset, keys[0].offset);

    ASSERT_NE(list.OpenFile(1), 0);
    EXPECT_EQ(list.FindPositionForTime(TimeOfDay(10, 1, 0, 500), 0, true, index, offset), 1);
    EXPECT_EQ(index, 1);
    // The scan also stops at the key frame at 400 ms: frame 10 starts at packet 20, as ten frames
    // of two packets precede it.
    EXPECT_EQ(offset, scanned.PacketOffsets()[2 * 10]) << "frame 10 of two fragments each";
    EXPECT_EQ(host.progress.back(), -1) << "the progress window is closed";
    EXPECT_EQ(host.progress[host.progress.size() - 2], 100);
}

TEST_F(FileList, IndexBlockWithABadTagFindsNothing)
{
    std::vector<uint8_t> bytes = Recording(10, 0, 1).Build();
    const std::string path = Add(Recording(10, 0, 1), "10000000.qsf");
    // The entry must be made while the file is whole, as it supplies the block's offset. The same
    // path is then overwritten, so the lookup has to notice the bad tag when it reads the block.
    list.AddFile(path);
    const uint32_t block = list.Entries()[0].indexBlockOffset;
    ASSERT_NE(block, 0u);
    qsftest::Put32(bytes, block, 0xFFFB0000);
    std::ofstream(folder / "10000000.qsf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int index = -1;
    uint32_t offset = 0;
    EXPECT_EQ(list.FindPositionForTime(TimeOfDay(10, 0, 0, 500), 0, false, index, offset), -1);
}

} // namespace
