#include "Viewer/common/CrashLog.h"

#include "Platform/ThreadStart.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qarn::platform::Volumes;

enum class Crash { ProtectedWrite, Abort, FloatingPoint, DeepStack, StackOverflow, WorkerStackOverflow };

void WriteToProtectedPage()
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

volatile int g_depthLimit = 1 << 30;

// Recurses `depth` frames (or until the stack runs out), then writes to a
// protected page; the local array keeps each frame on the stack.
__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth < g_depthLimit)
        return Recurse(depth + 1) + frame[0];
    WriteToProtectedPage();
    return frame[0];
}

// Runs a child that installs the handler (in the time zone `zone` when
// given) and then fails as asked; returns the signal that ended it (0 when
// it did not die of one).
int CrashChild(Crash how, const char* zone = nullptr)
{
    const pid_t child = fork();
    if (child == 0) {
        if (zone != nullptr) {
            setenv("TZ", zone, 1);
            tzset();
        }
        if (InstallCrashHandler() != 1)
            _exit(3);
        switch (how) {
        case Crash::ProtectedWrite: WriteToProtectedPage(); break;
        case Crash::Abort: std::abort();
        case Crash::FloatingPoint: raise(SIGFPE); break;
        case Crash::DeepStack: g_depthLimit = 200; Recurse(0); break;
        case Crash::StackOverflow: Recurse(0); break;
        case Crash::WorkerStackOverflow: qarn::platform::StartThread([] { Recurse(0); }).join(); break;
        }
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class CrashLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_logFolder = Volumes::Instance().GetDrive('C')->root / "QarnTech" / "Log";
        std::filesystem::remove_all(m_logFolder);
    }

    std::string Log() const { return qarn::test::ReadFile(m_logFolder / "Crash.log"); }

    std::filesystem::path m_logFolder;
};

const std::regex kRecord(
    " \nQARNViewer Crash Output:\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \n"
    "\t Fault Reason: (SIG[A-Z]+) [^\n]* \n"
    "\t Register String: [^\n]* \n"
    "\t Stack Trace: \n"
    "(\t 0x[0-9A-F]{16} \n)+");

// The fault names of the records that make up the whole log, in order;
// text that is not a well-formed record fails the test.
std::string RecordNames(const std::string& log)
{
    std::string names;
    size_t covered = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kRecord); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(static_cast<size_t>(it->position()), covered) << log;
        covered += static_cast<size_t>(it->length());
        names += (*it)[1].str();
    }
    EXPECT_EQ(covered, log.size()) << log;
    return names;
}

TEST_F(CrashLogTest, EachCrashAppendsOneWellFormedRecordAndStillDies)
{
    std::filesystem::create_directories(m_logFolder);
    const struct {
        Crash how;
        int signal;
        const char* name;
    } cases[] = {
        {Crash::ProtectedWrite, SIGSEGV, "SIGSEGV"},
        {Crash::Abort, SIGABRT, "SIGABRT"},
        {Crash::FloatingPoint, SIGFPE, "SIGFPE"},
    };
    std::string expectedNames;
    for (const auto& c : cases) {
        EXPECT_EQ(CrashChild(c.how), c.signal) << c.name;
        expectedNames += c.name;
    }

    // The file is exactly the three records, one after the other.
    EXPECT_EQ(RecordNames(Log()), expectedNames);
}

// A record of a deep stack is longer than any one buffer the handler holds;
// a stack that overflowed is walked from the alternate stack.
TEST_F(CrashLogTest, DeepAndOverflowedStacksGiveOneWholeRecord)
{
    std::filesystem::create_directories(m_logFolder);
    for (Crash how : {Crash::DeepStack, Crash::StackOverflow, Crash::WorkerStackOverflow}) {
        std::filesystem::remove(m_logFolder / "Crash.log");
        EXPECT_EQ(CrashChild(how), SIGSEGV) << static_cast<int>(how);
        const std::string log = Log();
        EXPECT_EQ(RecordNames(log), "SIGSEGV") << static_cast<int>(how);
        EXPECT_GT(log.size(), 1024u);
    }
}

std::time_t RealtimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// The record's "MM/DD/YYYY hh:mm:ss" in the time zone `zone` for a UTC time.
std::string RecordTime(std::time_t utc, const char* zone)
{
    const std::string saved = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
    setenv("TZ", zone, 1);
    tzset();
    std::tm local{};
    localtime_r(&utc, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    setenv("TZ", saved.c_str(), 1);
    tzset();
    return text;
}

TEST_F(CrashLogTest, RecordTimeIsLocalTimeOfTheCrash)
{
    std::filesystem::create_directories(m_logFolder);
    // Zones on either side of UTC, with and without daylight-saving time
    // and with a part-hour offset; Lord Howe's summer is half an hour long.
    for (const char* zone : {"UTC0", "NPT-5:45", "CET-1CEST,M3.5.0,M10.5.0/3", "LHST-10:30LHDT-11,M10.1.0,M4.1.0",
                             "EST5EDT,M3.2.0,M11.1.0"}) {
        std::filesystem::remove(m_logFolder / "Crash.log");
        // The handler reads CLOCK_REALTIME; time() may read the kernel's
        // coarse clock, a tick behind, so the bounds come from the same clock.
        const std::time_t before = RealtimeSeconds();
        EXPECT_EQ(CrashChild(Crash::ProtectedWrite, zone), SIGSEGV) << zone;
        const std::time_t after = RealtimeSeconds();

        const std::string log = Log();
        const std::string header = " \nQARNViewer Crash Output:";
        ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
        const std::string stamped = log.substr(header.size(), 19);
        bool matched = false;
        for (std::time_t t = before; t <= after && !matched; ++t)
            matched = stamped == RecordTime(t, zone);
        EXPECT_TRUE(matched) << zone << ": " << stamped << " vs " << RecordTime(before, zone);
    }
}

TEST_F(CrashLogTest, MissingLogFolderWritesNothingAndTheProcessStillDies)
{
    EXPECT_EQ(CrashChild(Crash::ProtectedWrite), SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(m_logFolder));
}

} // namespace
