/*
 * Exercises CRawFile on real files in the C drive's host folder: opening by Windows or host path,
 * reading, seeking, writing and the 32-bit length. SetUp makes a fresh 20 byte data.bin for each
 * test; PathOf names it as callers do and HostOf gives the file behind it for direct system calls.
 * Failures are reported as 0 and leave buffer and position as they were. The last test adds a
 * program folder to show how a shipped file and its writable copy are layered.
 */
#include "Viewer/common/RawFile.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class RawFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = qarn::platform::Volumes::Instance().GetDrive('C')->root / "Raw";
        // The drive folder outlives a single test, so changed or additional files from an earlier
        // one have to go first.
        std::filesystem::remove_all(m_folder);
        ASSERT_TRUE(qarn::test::WriteFile(m_folder / "data.bin", "0123456789abcdefghij"));
    }

    // The Windows path that callers give, and the host file behind it.
    static std::string PathOf(const std::string& name) { return "C:\\raw\\" + name; }
    std::string HostOf(const std::string& name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

TEST_F(RawFileTest, ClosedOrMissingFileGivesZerosAndKeepsTheBuffer)
{
    CRawFile file;
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With no file open, a read returns 0 and must not touch the buffer.
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(file.Seek(4, CRawFile::kBegin), 0);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.Open(PathOf("missing.bin")), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_EQ(file.Open("C:\\Raw"), 0); // a folder is not a file
    EXPECT_EQ(file.Open("Q:\\data.bin"), 0); // a letter without a drive
}

TEST_F(RawFileTest, ReadsInStepsUntilAShortRead)
{
    CRawFile file;
    ASSERT_EQ(file.Open(PathOf("data.bin")), 1);
    EXPECT_EQ(file.GetPath(), PathOf("data.bin"));
    EXPECT_EQ(file.GetLength(), 20u);
    char step[8];
    EXPECT_EQ(file.Read(step, 8), 8);
    EXPECT_EQ(file.Read(step, 8), 8);
    // The 20 bytes come as 8 + 8 + 4. A short count marks the end, and the next read gives 0.
    EXPECT_EQ(file.Read(step, 8), 4);
    EXPECT_EQ(std::string(step, 4), "ghij");
    EXPECT_EQ(file.Read(step, 8), 0);
    file.Close();
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_EQ(file.Read(step, 8), 0);
}

TEST_F(RawFileTest, SeekReturnsTheDistanceNotThePosition)
{
    CRawFile file;
    ASSERT_EQ(file.Open(PathOf("data.bin")), 1);
    // The rows run in order on one open file, so each position builds on the row before: 5, then 5
    // + 3 = 8, then 20 - 4 = 16. A result of 0 can mean failure or a distance of 0, which is why
    // the position is checked as well.
    const struct {
        int32_t distance;
        int method;
        int result;
        uint32_t position;
    } steps[] = {
        {5, CRawFile::kBegin, 5, 5},
        {3, CRawFile::kCurrent, 3, 8},
        {-4, CRawFile::kEnd, -4, 16},
        {0, CRawFile::kBegin, 0, 0},
        {-1, CRawFile::kBegin, 0, 0},    // before the start: fails, stays
        {6, CRawFile::kCurrent, 6, 6},
        {-7, CRawFile::kCurrent, 0, 6},
        {2, 7, 0, 6},                    // unknown method
    };
    for (const auto& s : steps) {
        EXPECT_EQ(file.Seek(s.distance, s.method), s.result) << s.distance << "/" << s.method;
        EXPECT_EQ(file.GetPosition(), s.position) << s.distance << "/" << s.method;
    }
    EXPECT_EQ(file.SeekToBegin(), 0);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST_F(RawFileTest, FileBeyondFourGigabytesReportsItsLowBits)
{
    const std::string path = HostOf("big.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Setting the length without writing data makes a sparse file that takes almost no disk space
    // where the file system supports it.
    const bool sized = ::ftruncate(fd, (1LL << 32) + 10) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "no sparse files here";
    CRawFile file;
    ASSERT_EQ(file.Open(path), 1); // a host path is taken as it is
    // The size is 2^32 + 10, and the low 32 bits keep only the 10.
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.Seek(0, CRawFile::kEnd), 0);
}

TEST_F(RawFileTest, FileThatAWriterHoldsOpenCanBeRead)
{
    const int writer = ::open(HostOf("data.bin").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    CRawFile file;
    ASSERT_EQ(file.Open(PathOf("DATA.BIN")), 1); // names match without regard to case
    // The append comes after the open, so a length of 24 shows that the size is taken from the
    // file when asked, not remembered from opening.
    ASSERT_EQ(::write(writer, "KLMN", 4), 4);
    EXPECT_EQ(file.GetLength(), 24u);
    EXPECT_EQ(file.Seek(20, CRawFile::kBegin), 20);
    char tail[4];
    EXPECT_EQ(file.Read(tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "KLMN");
    ::close(writer);
}

TEST_F(RawFileTest, ReadWriteOpenChangesTheFileInPlace)
{
    CRawFile file;
    EXPECT_EQ(file.Write("zz", 2), 0);
    ASSERT_EQ(file.OpenReadWrite(PathOf("data.bin")), 1);
    EXPECT_EQ(file.Seek(2, CRawFile::kBegin), 2);
    EXPECT_EQ(file.Write("ZZ", 2), 2);
    // Opening again on the same object also starts at the beginning, so the read below sees the
    // two replaced bytes at offsets 2 and 3.
    ASSERT_EQ(file.Open(PathOf("data.bin")), 1); // the first handle is closed, not leaked
    char head[5];
    EXPECT_EQ(file.Read(head, 5), 5);
    EXPECT_EQ(std::string(head, 5), "01ZZ4");
    EXPECT_EQ(file.Write("yy", 2), 0); // opened for reading only
}

// The program folder ships read-only; a file of it opened for writing is the
// writable layer's copy, as written settings are.
TEST_F(RawFileTest, ReadWriteOpenOfAShippedFileWritesTheWritableLayer)
{
    const std::filesystem::path shipped = qarn::test::MakeTempFolder("shipped");
    ASSERT_TRUE(qarn::test::WriteFile(shipped / "Index.bin", "0123456789"));
    const std::filesystem::path writable
        = qarn::platform::Volumes::Instance().GetDrive('C')->root / "QarnTech" / "Bin";
    // A copy left by an earlier run would be found before the shipped file and spoil the starting
    // content.
    std::filesystem::remove_all(writable);
    qarn::platform::SetProgramFolder(shipped);

    CRawFile file;
    // The name is given in lower case, yet the copy is expected below under the shipped spelling,
    // Index.bin.
    ASSERT_EQ(file.OpenReadWrite("C:\\QarnTech\\Bin\\index.bin"), 1);
    char head[2];
    EXPECT_EQ(file.Read(head, 2), 2); // the copy starts as the shipped file
    EXPECT_EQ(std::string(head, 2), "01");
    EXPECT_EQ(file.Write("ZZ", 2), 2);
    file.Close();

    // The shipped file must keep its bytes; only the copy carries the change.
    EXPECT_EQ(qarn::test::ReadFile(shipped / "Index.bin"), "0123456789");
    EXPECT_EQ(qarn::test::ReadFile(writable / "Index.bin"), "01ZZ456789");
    ASSERT_EQ(file.Open("C:\\QarnTech\\Bin\\Index.bin"), 1); // reading finds the written copy
    char all[10];
    EXPECT_EQ(file.Read(all, 10), 10);
    EXPECT_EQ(std::string(all, 10), "01ZZ456789");

    // A file that exists in neither layer is not made.
    EXPECT_EQ(file.OpenReadWrite("C:\\QarnTech\\Bin\\missing.bin"), 0);
    EXPECT_FALSE(std::filesystem::exists(writable / "missing.bin"));
    // The program folder is a process-wide setting, so it is cleared for the tests that follow.
    qarn::platform::SetProgramFolder({});
}

} // namespace
