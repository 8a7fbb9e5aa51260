/*
 * Checks what is read from a single recording file: its start and end, whether it belongs to the
 * repeated hour, and whether it can be used at all. Headers are built in memory, written to a
 * simulated drive and read back through the Windows path. The end is the start plus the header's
 * duration or, when that is 0, a value from the index file beside the recording. Slot numbers tell
 * the two forms of an hour apart.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/archive/RecordingHeader.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::RecordingHeader;
using test::SlotTimeAt;

class RecordingHeaderTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}};
    const std::string folder = "C:\\QarnTech\\Qarn\\20240105\\";

    // Writes through the host's path but returns the Windows path, which is the form the functions
    // under test expect.
    std::string Write(const std::string& name, const RecordingHeader& header)
    {
        test::WriteRecording(drives.HostOf(folder + name), header);
        return folder + name;
    }
};

TEST_F(RecordingHeaderTest, DurationOffsetFollowsTheVersion)
{
    for (int version : {15, 16, 18}) {
        RecordingHeader header;
        header.version = version;
        header.hour = 10;
        header.minute = 20;
        header.duration = 123'456;
        uint32_t start = 0;
        uint32_t end = 0;
        ASSERT_TRUE(ReadFileHeaderTimes(Write("10200001.qsf", header), &start, &end)) << version;
        EXPECT_EQ(start, SlotTimeAt(10, 20, 0, 0, 0));
        EXPECT_EQ(end, start + 123'456) << version;
    }
}

TEST_F(RecordingHeaderTest, MissingDurationComesFromTheSidecarIndex)
{
    RecordingHeader header;
    header.duration = 0;
    const std::string path = Write("09000001.qsf", header);
    uint32_t start = 0;
    uint32_t end = 0;
    ASSERT_TRUE(ReadFileHeaderTimes(path, &start, &end));
    // An end equal to the start stands for an unknown end, and the call still succeeds, so callers
    // have to check for it.
    EXPECT_EQ(end, start) << "no sidecar: the end is not known";

    // The length of 16 is given because the text contains zero bytes, at the first of which a
    // plain literal would end. The second number of the last entry, 59000, serves as the duration
    // in milliseconds.
    test::WriteBytes(drives.HostOf(folder + "09000001.inx"),
                     std::string("\x10\0\0\0\0\0\0\0\x84\x03\0\0\x78\xE6\0\0", 16));   // (900, 59000) last
    ASSERT_TRUE(ReadFileHeaderTimes(path, &start, &end));
    EXPECT_EQ(end, start + 59'000);
}

TEST_F(RecordingHeaderTest, RepeatedHourFromNameOrHeader)
{
    uint32_t start = 0;
    ASSERT_TRUE(ReadFileHeaderTimes(Write("12300005d.qsf", {16, 12, 30, 0}), &start, nullptr));
    // The number fits 12 × 20,000,000 for the hour, 10,000,000 for the repeated form and 30 ×
    // 60,000 for the minutes. The plain 12:30 would be 10,000,000 less.
    EXPECT_EQ(start, 251'800'000u);

    // This name has no "d", so the flag in the header alone must lead to the same number.
    RecordingHeader flagged{16, 12, 30, 0};
    flagged.repeatedFlag = 1;
    const std::string path = Write("12300006.qsf", flagged);
    ASSERT_TRUE(ReadFileHeaderTimes(path, &start, nullptr));
    EXPECT_EQ(start, 251'800'000u);

    clsFileManager manager;
    EXPECT_EQ(manager.IsRepeatedByHeader(path), 0) << "only once a Data folder was seen";
    std::filesystem::create_directories(drives.HostOf("C:\\norvat\\Data\\20240105"));
    std::vector<std::string> names;
    std::vector<std::string> roots;
    // The search for roots is what notices the Data folder; creating it on disk changes nothing by
    // itself. The finding belongs to this manager object, as the new one below shows.
    manager.FindRecordingRoots(names, roots, 0, 0, 0, 0, 0);
    ASSERT_EQ(manager.DataFolderSeen(), 1);
    EXPECT_EQ(manager.IsRepeatedByHeader(path), 1);
    EXPECT_EQ(clsFileManager().IsRepeatedByHeader(path), 0) << "another file manager has seen none";
}

TEST_F(RecordingHeaderTest, BrokenFilesAreNoRecordings)
{
    const std::string good = test::RecordingBytes({});
    std::string wrongTag = good;
    wrongTag[10] = 0;   // 0xFFF10000 becomes 0xFF010000
    RecordingHeader badHour;
    badHour.hour = 24;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, 40)},
        {"wrong property tag", wrongTag},
        {"hour out of range", test::RecordingBytes(badHour)},
    };
    for (const auto& c : cases) {
        test::WriteBytes(drives.HostOf(folder + "09000001.qsf"), c.bytes);
        uint32_t start = 7;
        EXPECT_FALSE(ReadFileHeaderTimes(folder + "09000001.qsf", &start, nullptr)) << c.name;
    }
    // Both output pointers may be null, which callers use when they need only one of the times or
    // just the yes or no.
    EXPECT_FALSE(ReadFileHeaderTimes(folder + "missing.qsf", nullptr, nullptr));
}

TEST_F(RecordingHeaderTest, CorruptDurationDoesNotWrapTheEnd)
{
    RecordingHeader header;
    header.hour = 23;
    // Added in 32 bits, this duration would wrap round and give an end 256 below the start.
    header.duration = 0xFFFFFF00u;
    uint32_t start = 0;
    uint32_t end = 0;
    ASSERT_TRUE(ReadFileHeaderTimes(Write("23000001.qsf", header), &start, &end));
    EXPECT_GT(end, start);
}

TEST_F(RecordingHeaderTest, UsableFiles)
{
    // A file is refused only when both signs agree: it has exactly the pre-allocated size and its
    // first packet has length 0. The three variants change one sign each, and each of them makes
    // the file usable.
    RecordingHeader unwritten;
    unwritten.firstPacketLength = 0;
    unwritten.fileSize = kPreallocatedSize;
    RecordingHeader written = unwritten;
    written.firstPacketLength = 100;
    RecordingHeader below = unwritten;
    below.fileSize = kPreallocatedSize - 1;
    RecordingHeader above = unwritten;
    above.fileSize = kPreallocatedSize + 1;
    const struct {
        const char* name;
        std::string bytes;
        bool usable;
    } cases[] = {
        {"pre-allocated, nothing written", test::RecordingBytes(unwritten), false},
        {"pre-allocated, first packet written", test::RecordingBytes(written), true},
        {"one byte less", test::RecordingBytes(below), true},
        {"one byte more", test::RecordingBytes(above), true},
        {"smaller than 2048 bytes", std::string(2047, 'x'), false},
        {"pre-allocated without tags", std::string(kPreallocatedSize, '\0'), false},
    };
    for (const auto& c : cases) {
        test::WriteBytes(drives.HostOf(folder + "09000001.qsf"), c.bytes);
        EXPECT_EQ(IsUsableFile(folder + "09000001.qsf"), c.usable) << c.name;
    }
    EXPECT_FALSE(IsUsableFile(folder + "missing.qsf"));
    // The extension alone decides here, in upper case too: the file does not exist and is still
    // accepted.
    EXPECT_TRUE(IsUsableFile(folder + "missing_1.XML")) << "point-of-sale files are always listed";
}

} // namespace
} // namespace qarn::playback
