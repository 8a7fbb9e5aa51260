/*
 * Writes log files byte by byte or through BuildTextLog and checks what CTextLog makes of them. A
 * log is opened first, which checks the header, then told whether to descramble, and then read
 * line by line until ReadLine returns 0. The scrambling is an XOR with a repeating key whose
 * position runs on across lines, so several tests choose line lengths that would expose a lost
 * step. The fixture's Write replaces the one day file that the tests open.
 */
#include "ArchiveTestFiles.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/archive/TextLog.h"
#include "Viewer/playback/archive/TextLogWriter.h"

#include "Platform/KeyStore.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

class TextLogTest : public ::testing::Test {
protected:
    test::TestDrives drives{{{'C', 3}}};
    const std::string folder = "C:\\QarnTech\\log";
    const std::string key = kDefaultLogFileKey;

    void Write(const std::string& bytes) { test::WriteBytes(drives.HostOf(folder + "\\20240105.LOG"), bytes); }

    // Stops at the first 0 from ReadLine, which stands for the end as well as for an error;
    // LastError tells the two apart.
    std::vector<std::string> ReadAll(CTextLog& log)
    {
        std::vector<std::string> lines;
        char buffer[260];
        while (log.ReadLine(buffer, sizeof buffer, 1)) {
            lines.emplace_back(buffer);
        }
        return lines;
    }
};

TEST_F(TextLogTest, ScrambledLinesReadBackWithTheConfiguredKey)
{
    // The empty line matters too: its CR LF still moves the key on by two bytes, and the last line
    // reads correctly only if that is counted.
    const std::vector<std::string> lines = {
        "2024/01/05-09:15:00\t004\t(002)\t[AC:LOG_SENSOR_ON]",
        std::string(39, 'x'),   // with CR LF one whole key length
        "2024/01/05-09:16:00\t001",
        "",
        "2024/01/05-09:17:00\t002\t(010)",
    };
    Write(*BuildTextLog(lines, key));
    CTextLog log;
    ASSERT_EQ(log.Open(folder.c_str(), "20240105.LOG"), 1) << log.LastError();
    // With a null key the log takes the configured one, which the next test relies on after
    // changing the setting.
    log.SetScramble(1, nullptr);
    EXPECT_EQ(ReadAll(log), lines);
    EXPECT_EQ(log.LastError(), "End of File.");
}

TEST_F(TextLogTest, TheKeyIsASetting)
{
    platform::KeyStore(platform::Hive::LocalMachine).SetString(kFactoryDefaultKey, kLogFileKeyName, "another key");
    EXPECT_EQ(LogFileKey(), "another key");
    Write(*BuildTextLog({"line one"}, "another key"));
    CTextLog log;
    ASSERT_EQ(log.Open(folder.c_str(), "20240105.LOG"), 1);
    log.SetScramble(1, nullptr);
    EXPECT_EQ(ReadAll(log), (std::vector<std::string>{"line one"}));
    // The stored value outlives the KeyStore objects, so it is deleted here; LogFileKey then falls
    // back to the default.
    platform::KeyStore(platform::Hive::LocalMachine).DeleteValue(kFactoryDefaultKey, kLogFileKeyName);
    EXPECT_EQ(LogFileKey(), kDefaultLogFileKey);
}

// A last line without CR LF is descrambled to its last byte, and a line
// longer than the limit comes back in pieces without losing the key's step.
TEST_F(TextLogTest, LongAndUnterminatedLinesStayInStep)
{
    const std::string data = std::string(120, 'L') + "\r\nnext\r\nlast";
    // BuildTextLog without lines gives the header alone. The loop then scrambles the data by hand,
    // starting at key byte 0 right after the header and counting CR and LF as well.
    std::string bytes = *BuildTextLog({}, key);
    for (size_t i = 0; i < data.size(); ++i) {
        bytes += static_cast<char>(data[i] ^ key[i % key.size()]);
    }
    Write(bytes);
    CTextLog log;
    ASSERT_EQ(log.Open(folder.c_str(), "20240105.LOG"), 1);
    log.SetScramble(1, nullptr);
    // The 120 characters come back as 100 and 20, and the CR LF after them doesn't produce an
    // extra empty line.
    EXPECT_EQ(ReadAll(log), (std::vector<std::string>{std::string(100, 'L'), std::string(20, 'L'), "next", "last"}));
}

// After the signature and its 0x1A comes one byte with the length of an extra header, then that
// header and CR LF. The version text may differ, but the signature's other text, the 0x1A and the
// length byte are required.
TEST_F(TextLogTest, HeadersThatOpenAndHeadersThatDoNot)
{
    // The explicit lengths here and below keep zero bytes that a plain C string would end at.
    const std::string otherVersion = std::string("QarnTech, Qarn Log File v2.0\x1A", 29);
    // The length byte 200 is negative as a signed char, so this case opens properly only if it is
    // read as unsigned.
    const std::string longExtra = otherVersion + static_cast<char>(200) + std::string(200, 'e') + "\r\n"
        + "plain line\r\n";
    const struct {
        const char* name;
        std::string bytes;
        int opens;
        std::vector<std::string> lines;
    } cases[] = {
        {"other version", otherVersion + std::string("\0\r\nplain\r\n", 10), 1, {"plain"}},
        {"header only", otherVersion + std::string("\0\r\n", 3), 1, {}},
        {"extra header over 127 bytes", longExtra, 1, {"plain line"}},
        {"extra header cut short", otherVersion + static_cast<char>(50) + "abc", 1, {}},
        {"no end of signature", std::string("QarnTech, Qarn Log File v1.4 and more"), 0, {}},
        {"nothing after the signature", otherVersion, 0, {}},
        {"another file", std::string("QarnTech, Qarn Lag File v1.4\x1A\0\r\n", 32), 0, {}},
        {"empty", std::string(), 0, {}},
    };
    for (const auto& c : cases) {
        Write(c.bytes);
        // Each case needs its own log, because one whose header was refused still holds its file
        // and rejects a second Open.
        CTextLog log;
        EXPECT_EQ(log.Open(folder.c_str(), "20240105.LOG"), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(ReadAll(log), c.lines) << c.name;
        } else {
            EXPECT_EQ(log.LastError(), "Not Qarn log file.") << c.name;
            EXPECT_EQ(log.Open(folder.c_str(), "20240105.LOG"), 0);
            EXPECT_EQ(log.LastError(), "Already opened files for write.") << "stays open until closed";
        }
    }
}

TEST_F(TextLogTest, MissingFilesAndClosedLogs)
{
    CTextLog log;
    char buffer[260];
    EXPECT_EQ(log.ReadLine(buffer, sizeof buffer, 1), 0);
    EXPECT_EQ(log.LastError(), "File Pointer is NULL in Read File.");
    // A file that can't be opened leaves nothing held, so the same log can try again and reports
    // the same error rather than "Already opened".
    EXPECT_EQ(log.Open(folder.c_str(), "missing.LOG"), 0);
    EXPECT_EQ(log.LastError(), "Error in Open File for Read.");
    EXPECT_EQ(log.Open(std::string(300, 'a').c_str(), "x.LOG"), 0);
    EXPECT_EQ(log.LastError(), "Error in Open File for Read.");
    // 99 characters and CR LF make 101 bytes, more than the 100 that ReadLine returns in one
    // piece.
    EXPECT_FALSE(BuildTextLog({std::string(99, 'x')}, key)) << "a line must fit the format";
}

} // namespace
} // namespace qarn::playback
