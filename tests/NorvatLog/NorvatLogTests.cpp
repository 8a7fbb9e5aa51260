/*
 * Tests the logging library from outside, by running a host program as a child process and
 * checking the files it leaves. A test writes a log4cxx configuration beside its own copy of the
 * host, runs one command, takes the thread id from standard output and compares the log with lines
 * built from it. The configuration must be in place before the host starts; the watch test also
 * rewrites it while the host runs. Since each run is a new process, the library loads afresh and a
 * crash shows as a failed run.
 */
#include "HostProcess.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Level, logger, file, class, method, line number and message, parted by bars so that a test can
// compare whole lines.
constexpr const char* kPattern = "%p|%c|%F|%C|%M|%L|%m%n";

// A log4cxx XML configuration with one file appender; `comment` goes into an
// XML comment ahead of it (where the watch marker usually sits).
std::string Configuration(const fs::path& logFile, const std::string& rootLevel = "all",
                          const std::string& comment = "")
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    if (!comment.empty())
        xml << "<!-- " << comment << " -->\n";
    xml << "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
        << "  <appender name=\"File\" class=\"org.apache.log4j.FileAppender\">\n"
        << "    <param name=\"File\" value=\"" << logFile.string() << "\"/>\n"
        << "    <param name=\"Append\" value=\"true\"/>\n"
        << "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
        << "      <param name=\"ConversionPattern\" value=\"" << kPattern << "\"/>\n"
        << "    </layout>\n"
        << "  </appender>\n"
        << "  <root><priority value=\"" << rootLevel << "\"/><appender-ref ref=\"File\"/></root>\n"
        << "</log4j:configuration>\n";
    return xml.str();
}

// A final newline adds no empty last line, and empty text gives an empty vector, which the watch
// test polls for.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A copy of the host program in a folder of its own, so its configuration
// (the executable's path + ".log.config") and its log live beside it.
class NorvatLogHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = qarn::test::MakeTempFolder("norvatlog");
        m_host = m_folder / "QarnViewer";
        fs::copy_file(NORVATLOG_HOST, m_host);
    }

    fs::path ConfigPath() const { return m_host.string() + ".log.config"; }
    fs::path LogPath(const std::string& name = "norvat.log") const { return m_folder / name; }

    void Configure(const std::string& xml) const { ASSERT_TRUE(qarn::test::WriteFile(ConfigPath(), xml)); }

    // Runs the host with one command; returns its thread id text ("" on failure).
    std::string Run(const std::vector<std::string>& arguments, std::string* output = nullptr,
                    std::string* errors = nullptr) const
    {
        const auto written = qarn::test::RunToEnd(m_host, arguments, m_folder);
        if (!written)
            return "";
        if (output)
            *output = written->output;
        if (errors)
            *errors = written->errors;
        std::smatch match;
        // A run that exits with 0 but prints no thread id counts as failed too.
        return std::regex_search(written->output, match, std::regex("tid=(\\d+)")) ? match[1].str() : "";
    }

    std::vector<std::string> LogLines(const std::string& name = "norvat.log") const
    {
        return Lines(qarn::test::ReadFile(LogPath(name)));
    }

    fs::path m_folder;
    fs::path m_host;
};

TEST_F(NorvatLogHostTest, DecoderMessageIsWrittenAtInfoWithThreadIdAndLocation)
{
    Configure(Configuration(LogPath()));
    const std::string tid = Run({ "example" });
    ASSERT_FALSE(tid.empty());
    // "CVideoDecoder::Decode" is expected split at the colons into the class and method columns.
    EXPECT_EQ(LogLines(), std::vector<std::string> { "INFO|root|VideoDecoder|CVideoDecoder|Decode|99|[" + tid + "] x=5" });
}

TEST_F(NorvatLogHostTest, LevelsZeroToFiveMapToTraceToFatalAndOthersAreNotExpanded)
{
    Configure(Configuration(LogPath()));
    const std::string tid = Run({ "levels" });
    ASSERT_FALSE(tid.empty()) << "the host crashed or failed";
    const std::vector<std::string> names { "TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL" };
    std::vector<std::string> expected;
    // The six names stand for levels 0 to 5, so the calls with 6 and 0xFFFFFFFF must leave no
    // line. "LogEveryLevel" has no class part, which leaves that column empty: level 3 gives
    // "WARN|root|Levels||LogEveryLevel|10|[tid] level 3".
    for (size_t level = 0; level < names.size(); ++level)
        expected.push_back(names[level] + "|root|Levels||LogEveryLevel|10|[" + tid + "] level " + std::to_string(level));
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(NorvatLogHostTest, LevelsBelowTheConfiguredThresholdAreDropped)
{
    Configure(Configuration(LogPath(), "warn"));
    ASSERT_FALSE(Run({ "levels" }).empty());
    const auto lines = LogLines();
    // Of the six levels only WARN, ERROR and FATAL reach the threshold.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 5), "WARN|");
    EXPECT_EQ(lines[2].substr(0, 6), "FATAL|");
}

TEST_F(NorvatLogHostTest, LongMessagesAreCutToFitTheBufferWithTheirPrefix)
{
    Configure(Configuration(LogPath()));
    const std::string tid = Run({ "long" });
    ASSERT_FALSE(tid.empty());
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string prefix = "[" + tid + "] ";
    for (const auto& [line, fill] : { std::pair { lines[0], 'a' }, std::pair { lines[1], 'w' } }) {
        const std::string message = line.substr(line.find('[') );
        // The 1023 characters include the prefix: with thread id 1234, "[1234] " takes 7 and
        // leaves 1016 fill letters. The last check finds npos only if nothing but the fill letter
        // follows the prefix.
        EXPECT_EQ(message.size(), 1023u);
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        EXPECT_EQ(message.find_first_not_of(fill, prefix.size()), std::string::npos);
    }
}

TEST_F(NorvatLogHostTest, NullArgumentsAndNamedLoggersAreHandled)
{
    Configure(Configuration(LogPath()));
    std::string output;
    const std::string tid = Run({ "odd" }, &output);
    ASSERT_FALSE(tid.empty());
    EXPECT_NE(output.find("null-name-handle=1"), std::string::npos);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "WARN|Codec|Named||LogOddArguments|3|[" + tid + "] through named");
    EXPECT_NE(lines[1].find("|7|[" + tid + "] no location"), std::string::npos);
    EXPECT_EQ(lines[2], "INFO|root|Odd||LogOddArguments|10|[" + tid + "] wide 42");
}

TEST_F(NorvatLogHostTest, WithoutConfigurationMessagesAreHarmless)
{
    EXPECT_FALSE(Run({ "example" }).empty());
    // The host learns the log's path from the configuration alone, so no file may appear without
    // one.
    EXPECT_FALSE(fs::exists(LogPath()));
}

TEST_F(NorvatLogHostTest, WithoutConfigurationTheHostWritesNothingToStandardError)
{
    for (const std::string command : { "example", "levels", "long", "odd" }) {
        // This text stays when the run fails, so the comparison below cannot pass without a real
        // run.
        std::string errors = "not run";
        EXPECT_FALSE(Run({ command }, nullptr, &errors).empty()) << command;
        EXPECT_EQ(errors, "") << command;
    }
}

TEST_F(NorvatLogHostTest, AConfigurationThatCannotBeReadIsStillReported)
{
    // The tag is never closed, so the XML cannot be parsed; the host must still exit with 0.
    Configure("<log4j:configuration");
    std::string errors;
    EXPECT_FALSE(Run({ "example" }, nullptr, &errors).empty());
    EXPECT_NE(errors, "");
}

// Whether the marker is seen shows in the watchdog thread that a watched
// configuration starts; the file is read either way.
TEST_F(NorvatLogHostTest, OnlyAMarkerWithinTheFirst1023BytesMakesAWatchedConfiguration)
{
    const std::string marker = "__CONFIGURE_AND_WATCH__";
    // Where the comment's text begins in the file, found with a one-character comment: 40 bytes
    // for the XML line and 5 for the comment's opening give 45.
    const size_t commentStart = Configuration(LogPath(), "all", "@").find('@');
    const auto threadsWith = [&](const std::string& comment) {
        // The appender adds to an existing log, so an old one would spoil the count of one line
        // below.
        fs::remove(LogPath());
        Configure(Configuration(LogPath(), "all", comment));
        std::string output;
        Run({ "threads" }, &output);
        EXPECT_EQ(LogLines().size(), 1u) << "configuration not read with a comment of " << comment.size() << " bytes";
        std::smatch match;
        // -1 means that no thread count was printed; for the plain run the ASSERT_GT below catches
        // it.
        return std::regex_search(output, match, std::regex("threads=(\\d+)")) ? std::stoi(match[1]) : -1;
    };
    // Pads with spaces so that the marker starts at `offset` in the file, which must not be less
    // than commentStart.
    const auto markerAt = [&](size_t offset) { return std::string(offset - commentStart, ' ') + marker; };

    const int plain = threadsWith("no marker");
    ASSERT_GT(plain, 0);
    EXPECT_GT(threadsWith(marker), plain);
    // The marker has 23 characters, so it starts at 1000 (after 955 spaces) and fills bytes 1000
    // to 1022, counted from 0. One byte further its last character is byte 1023 and the marker
    // must go unseen.
    EXPECT_GT(threadsWith(markerAt(1023 - marker.size())), plain) << "last place within the first 1023 bytes";
    EXPECT_EQ(threadsWith(markerAt(1023 - marker.size() + 1)), plain) << "marker ending at byte 1023";
    EXPECT_EQ(threadsWith(markerAt(1100)), plain);
}

TEST_F(NorvatLogHostTest, WatchedConfigurationPicksUpAChangeAndTheHostExitsPromptly)
{
    const std::string marker = "__CONFIGURE_AND_WATCH__";
    Configure(Configuration(LogPath("first.log"), "all", marker));
    const fs::path stopFile = m_folder / "stop";
    qarn::test::HostProcess host(m_host, { "tick", stopFile.string() }, m_folder / "stdout.txt",
                                 m_folder / "stderr.txt");
    ASSERT_TRUE(host.Started());

    const auto waitFor = [&](const std::string& logName, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (LogLines(logName).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        return !LogLines(logName).empty();
    };
    ASSERT_TRUE(waitFor("first.log", 10s));
    // Read before the rewrite: both writes could otherwise carry the same file time and the change
    // would go unnoticed.
    const auto seen = fs::last_write_time(ConfigPath());
    // The new configuration names another log, so a line in second.log can only come from it.
    Configure(Configuration(LogPath("second.log"), "all", marker));
    fs::last_write_time(ConfigPath(), seen + 1s); // later than the time the watcher saw
    EXPECT_TRUE(waitFor("second.log", 40s)) << "the changed configuration was not picked up";

    ASSERT_TRUE(qarn::test::WriteFile(stopFile, "stop"));
    // The tick loop looks for the stop file about every 100 ms, which leaves nearly all of the 10
    // seconds for the exit itself. A timeout gives an empty result, which is not equal to 0.
    EXPECT_EQ(host.WaitForExit(10s), 0) << "the host did not exit promptly";
}

} // namespace
