#include "Viewer/common/CrashLog.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qarn::platform::Volumes;

enum class Crash { ProtectedWrite, Abort, FloatingPoint, DeepStack, StackOverflow };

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

// Runs a child that installs the handler and then fails as asked; returns
// the signal that ended it (0 when it did not die of one).
int CrashChild(Crash how)
{
    const pid_t child = fork();
    if (child == 0) {
        if (InstallCrashHandler() != 1)
            _exit(3);
        switch (how) {
        case Crash::ProtectedWrite: WriteToProtectedPage(); break;
        case Crash::Abort: std::abort();
        case Crash::FloatingPoint: raise(SIGFPE); break;
        case Crash::DeepStack: g_depthLimit = 200; Recurse(0); break;
        case Crash::StackOverflow: Recurse(0); break;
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
    for (Crash how : {Crash::DeepStack, Crash::StackOverflow}) {
        std::filesystem::remove(m_logFolder / "Crash.log");
        EXPECT_EQ(CrashChild(how), SIGSEGV);
        const std::string log = Log();
        EXPECT_EQ(RecordNames(log), "SIGSEGV");
        EXPECT_GT(log.size(), 1024u);
    }
}

TEST_F(CrashLogTest, MissingLogFolderWritesNothingAndTheProcessStillDies)
{
    EXPECT_EQ(CrashChild(Crash::ProtectedWrite), SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(m_logFolder));
}

} // namespace
