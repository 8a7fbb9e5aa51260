#include "HostProcess.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// libavcodec's warnings (a damaged stream's "Marker bit missing") go to the
// log of the program that loaded the codec library, never to its standard
// error, where the tools write their own messages; with no log configured
// they go nowhere.
TEST(CodecLog, LibavcodecWarningsGoToTheLogNotToStandardError)
{
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "log configured" : "no log configured");
        const fs::path folder = qarn::test::MakeTempFolder("codeclog");
        const fs::path host = folder / "enhance";
        fs::copy_file(CODEC_LOG_HOST, host);
        const fs::path log = folder / "norvat.log";
        if (configured) {
            ASSERT_TRUE(qarn::test::WriteFile(host.string() + ".log.config",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
                "  <appender name=\"File\" class=\"org.apache.log4j.FileAppender\">\n"
                "    <param name=\"File\" value=\"" + log.string() + "\"/>\n"
                "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
                "      <param name=\"ConversionPattern\" value=\"%p|%m%n\"/>\n"
                "    </layout>\n"
                "  </appender>\n"
                "  <root><priority value=\"all\"/><appender-ref ref=\"File\"/></root>\n"
                "</log4j:configuration>\n"));
        }
        const auto run = qarn::test::RunToEnd(host, {}, folder);
        ASSERT_TRUE(run) << "the host failed";
        EXPECT_EQ(run->output, "warned\n");
        EXPECT_EQ(run->errors, "");
        const std::string written = qarn::test::ReadFile(log);
        if (configured) {
            EXPECT_NE(written.find("WARN|"), std::string::npos) << written;
        }
        EXPECT_EQ(written.find("Marker bit missing at 11 of 22") != std::string::npos, configured) << written;
    }
}

} // namespace
