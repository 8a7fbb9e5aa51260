/*
 * Checks the lists that hold each channel's files for the loaded day, and the lookups on them.
 * AddFileRecord reads a file's times and inserts it in start order; FindFileForTime then searches
 * by date and time and can remember its hit, and NextFileForChannel and PreviousFileForChannel
 * move on from there. The result code tells a file that covers the time from one that merely lies
 * nearest. A day has to be loaded first, since lookups compare the date asked for with it.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/FileManager.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::RecordingHeader;
using test::SlotTimeAt;

class FileListTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}};
    const std::string folder = "C:\\QarnTech\\Qarn\\20240105\\";
    clsFileManager manager;

    // The lists hold the files of 5 January 2024.
    void SetUp() override { manager.LoadDay(2024, 1, 5, 0); }

    // Writes a recording and enters it in the list of the channel given by its name. The duration
    // is in milliseconds, so 600'000 is ten minutes; 0 leaves the end unknown.
    void Add(int h, int m, int s, int channel, uint32_t duration)
    {
        RecordingHeader header;
        header.hour = h;
        header.minute = m;
        header.second = s;
        header.duration = duration;
        const std::string name = RecordingFileName(h, m, s, channel, false);
        test::WriteRecording(drives.HostOf(folder + name), header);
        manager.AddFileRecord(folder, name);
    }

    std::string Find(int h, int m, int s, uint32_t* result, int remember = 1)
    {
        return manager.FindFileForTime(2024, 1, 5, h, m, s, 0, 2, result, remember);
    }
};

TEST_F(FileListTest, LookupsFindCoveringLaterOrLastFile)
{
    // The files are added in reverse, so the lookups work only if the list sorts them. They cover
    // 10:00 to 10:10 and 10:20 to 10:30, which leaves 10:15 in a gap.
    Add(10, 20, 0, 2, 600'000);
    Add(10, 0, 0, 2, 600'000);
    uint32_t result = 0;
    EXPECT_EQ(manager.FindFileForTime(2024, 1, 5, 10, 0, 0, 0, 7, &result, 1), "");
    EXPECT_EQ(result, FM_NO_FILES);

    // A file found as covering or later is returned in upper case, but the last file as stored.
    // Callers should therefore not compare these paths exactly.
    EXPECT_EQ(Find(10, 5, 0, &result), platform::text::UpperAscii(folder + "10000002.qsf"));
    EXPECT_EQ(result, FM_FOUND);
    EXPECT_EQ(Find(10, 15, 0, &result), platform::text::UpperAscii(folder + "10200002.qsf")) << "a gap gives the later file";
    EXPECT_EQ(result, FM_BEFORE_FILE);
    EXPECT_EQ(Find(11, 0, 0, &result), folder + "10200002.qsf") << "after the last: the last, as stored";
    EXPECT_EQ(result, FM_AFTER_LAST);
    EXPECT_EQ(Find(9, 0, 0, &result), platform::text::UpperAscii(folder + "10000002.qsf"));
    EXPECT_EQ(result, FM_BEFORE_FILE);
}

// A time of another day never finds a file of the loaded day as covering it.
TEST_F(FileListTest, LookupsKeepToTheLoadedDay)
{
    Add(10, 0, 0, 2, 600'000);
    Add(10, 20, 0, 2, 600'000);
    // The time is 10:05 in every case and only the date differs. The dates across the turn of the
    // year need the year compared first: 31 December 2023 has the larger month and day, yet lies
    // before 5 January 2024.
    const struct {
        int year, month, day;
        uint32_t result;
        std::string path;
    } cases[] = {
        {2024, 1, 5, FM_FOUND, platform::text::UpperAscii(folder + "10000002.qsf")},
        {2024, 1, 4, FM_BEFORE_FILE, platform::text::UpperAscii(folder + "10000002.qsf")},
        {2023, 12, 31, FM_BEFORE_FILE, platform::text::UpperAscii(folder + "10000002.qsf")},
        {2024, 1, 6, FM_AFTER_LAST, folder + "10200002.qsf"},
        {2025, 1, 1, FM_AFTER_LAST, folder + "10200002.qsf"},
    };
    for (const auto& c : cases) {
        uint32_t result = 0;
        EXPECT_EQ(manager.FindFileForTime(c.year, c.month, c.day, 10, 5, 0, 0, 2, &result, 1), c.path)
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(result, c.result) << c.year << "-" << c.month << "-" << c.day;
    }
    uint32_t result = 0;
    EXPECT_EQ(manager.NextFileForChannel(2, &result), "") << "remembered the last file of the day";
    EXPECT_EQ(result, FM_AFTER_LAST);
}

TEST_F(FileListTest, NextAndPreviousMoveFromTheRememberedFile)
{
    Add(10, 0, 0, 2, 600'000);
    Add(10, 20, 0, 2, 600'000);
    uint32_t result = 0;
    EXPECT_EQ(manager.NextFileForChannel(2, &result), "");
    EXPECT_EQ(result, FM_AFTER_LAST) << "nothing remembered yet";

    // The lookup remembers the file of 10:00, and each successful step moves that position. A
    // failed step leaves it alone: after the second Next finds nothing, Previous still starts from
    // 10:20 and returns 10:00.
    Find(10, 5, 0, &result);
    EXPECT_EQ(manager.NextFileForChannel(2, &result), folder + "10200002.qsf");
    EXPECT_EQ(result, FM_FOUND);
    EXPECT_EQ(manager.NextFileForChannel(2, &result), "");
    EXPECT_EQ(result, FM_AFTER_LAST);
    EXPECT_EQ(manager.PreviousFileForChannel(2, &result), folder + "10000002.qsf");
    EXPECT_EQ(result, FM_FOUND);
    EXPECT_EQ(manager.PreviousFileForChannel(2, &result), "");
    EXPECT_EQ(result, FM_BEFORE_FILE);
    EXPECT_EQ(manager.PreviousFileForChannel(9, &result), "");
    // A channel without files is reported as such, which differs from having reached the first
    // file.
    EXPECT_EQ(result, FM_NO_FILES);

    manager.ClearChannelFiles();
    EXPECT_TRUE(manager.Files()->channelFiles[2].empty());
}

TEST_F(FileListTest, ListsKeepStartOrderAndSkipWhatIsNoRecording)
{
    Add(10, 30, 0, 2, 1000);
    Add(10, 10, 0, 2, 1000);
    Add(10, 20, 0, 2, 1000);
    const std::string repeatedName = "10200002d.qsf";
    RecordingHeader header{16, 10, 20, 0};
    test::WriteRecording(drives.HostOf(folder + repeatedName), header);
    manager.AddFileRecord(folder, repeatedName);
    manager.AddFileRecord(folder, "missing.qsf");
    // The header is valid, but the last two digits of the name give channel 99, so only the
    // channel number can keep this file out.
    test::WriteBytes(drives.HostOf(folder + "10000099.qsf"), test::RecordingBytes({}));
    manager.AddFileRecord(folder, "10000099.qsf");
    manager.AddFileRecord(folder, "1");   // too short for a channel
    // The folder is spelt with another case and a doubled backslash, so recognising the duplicate
    // takes more than comparing strings.
    manager.AddFileRecord("C:\\QarnTech\\qarn\\\\20240105\\", "10100002.qsf");   // the same file again

    std::vector<std::string> names;
    for (const FileRecord& file : manager.Files()->channelFiles[2]) {
        // Cutting by length works only while each path begins with the folder as spelt above. Had
        // the longer spelling replaced the first entry, its name would come out with a leading
        // backslash and the comparison would fail.
        names.push_back(file.path.substr(folder.size()));
    }
    // Equal start numbers: the file added later goes first.
    EXPECT_EQ(names, (std::vector<std::string>{"10100002.qsf", "10200002d.qsf", "10200002.qsf", "10300002.qsf"}));
    for (const FileList& files : manager.Files()->channelFiles) {
        EXPECT_LE(files.size(), 4u);
    }
}

TEST_F(FileListTest, MissingEndsAreEstimated)
{
    Add(10, 0, 0, 2, 0);
    Add(10, 20, 0, 2, 0);
    Add(0, 0, 30, 3, 0);
    Add(0, 1, 0, 3, 0);
    // Ends can be estimated only when the whole list is known, because each missing one depends on
    // the file after it.
    manager.CompleteEndTimes();

    // The result of Files() is kept in a local for as long as the references into its lists are
    // used.
    const auto loaded = manager.Files();
    const FileList& ten = loaded->channelFiles[2];
    EXPECT_EQ(ten.front().end, SlotTimeAt(10, 18, 59, 0, 0)) << "61 seconds before the next file";
    EXPECT_EQ(ten.back().end, SlotTimeAt(10, 0, 0, 0, 0) + kHourMs) << "the last file runs to the end of its hour";

    // Shortly after midnight the estimate must neither wrap nor fall before the file's start.
    const FileList& midnight = loaded->channelFiles[3];
    // 61 seconds before 0:01:00 would be one second below zero, which an unsigned number turns
    // into a huge value. The end is held at the file's start, 0:00:30, instead.
    EXPECT_EQ(midnight.front().end, midnight.front().start);
}

} // namespace
} // namespace qarn::playback
