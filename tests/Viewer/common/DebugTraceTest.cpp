#include "Viewer/common/DebugTrace.h"

#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using qarn::platform::LocalTime;

const LocalTime kMarch3rd{2010, 3, 3, 3, 9, 5, 7, 42, false};

TEST(DebugTraceBlock, StampedLineBetweenLevelByteAndZero)
{
    const std::string block = MakeTraceBlock(0, "Create Start 12345\n", kMarch3rd);
    EXPECT_EQ(block, std::string("\x01" "2010/03/03 09:05:07:0042 - Create Start 12345\n", 47) + '\0');
    EXPECT_EQ(MakeTraceBlock(1, "x", kMarch3rd), MakeTraceBlock(0, "x", kMarch3rd));
    EXPECT_EQ(MakeTraceBlock(0x1234, "x", kMarch3rd)[0], '\x34');
}

TEST(DebugTraceBlock, LongLinesAreCutAtAWholeCharacter)
{
    qarn::platform::text::SetAnsiCodePage(1252);
    const struct {
        std::string message;
        size_t lineBytes;
    } cases[] = {
        {std::string(227, 'a'), 254},
        {std::string(228, 'a'), 254},
        {std::string(1000, 'b'), 254},
        {"\xC3\xA9" + std::string(300, 'c'), 254}, // é is one byte in the code page
    };
    for (const auto& c : cases) {
        const std::string block = MakeTraceBlock(0, c.message, kMarch3rd);
        EXPECT_EQ(block.size(), c.lineBytes + 2);
        EXPECT_EQ(block.back(), '\0');
    }
    EXPECT_EQ(MakeTraceBlock(0, "\xC3\xA9", kMarch3rd)[28], '\xE9');

    qarn::platform::text::SetAnsiCodePage(949); // Korean: two bytes per syllable
    const std::string hangul = "\xED\x95\x9C"; // one syllable, three UTF-8 bytes
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += hangul;
    const std::string block = MakeTraceBlock(0, message, kMarch3rd);
    EXPECT_EQ(block.size(), 27u + 226u + 2u); // 113 whole syllables; the 114th would pass 254
    qarn::platform::text::SetAnsiCodePage(0);
}

// Runs `work` on a thread and fails (without hanging the run) when it does
// not finish within the watchdog's time.
void WithinWatchdog(const std::function<void()>& work)
{
    auto done = std::async(std::launch::async, work);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the sender blocked";
}

class TraceListener {
public:
    TraceListener()
    {
        const auto path = TraceSocketPath();
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path->c_str());
        ::unlink(path->c_str());
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        timeval timeout{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~TraceListener()
    {
        ::close(m_fd);
        ::unlink(TraceSocketPath()->c_str());
    }

    std::string Receive() const
    {
        char block[1024];
        const ssize_t got = ::recv(m_fd, block, sizeof block, 0);
        return got > 0 ? std::string(block, static_cast<size_t>(got)) : std::string();
    }

private:
    int m_fd = -1;
};

TEST(DebugTrace, NobodyListeningCostsOnlyTheFormatting)
{
    ASSERT_FALSE(std::filesystem::exists(*TraceSocketPath()));
    WithinWatchdog([] {
        for (int i = 0; i < 10000; ++i)
            DebugTrace(0, "nobody hears %d\n", i);
    });
}

TEST(DebugTrace, MonitorReceivesTheStampedLine)
{
    TraceListener listener;
    DebugTrace(0, "Create Start %d\n", 12345);
    const std::string block = listener.Receive();
    EXPECT_TRUE(std::regex_match(block, std::regex(
        std::string("\x01") + "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{4} - Create Start 12345\n" + '\0')))
        << block;
}

TEST(DebugTrace, ListenerThatNeverReadsDoesNotHoldUpTheSenders)
{
    TraceListener listener; // reads nothing until every sender is done
    WithinWatchdog([] {
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t)
            senders.emplace_back([t] {
                for (int i = 0; i < 20000; ++i)
                    DebugTrace(0, "thread %d line %d\n", t, i);
            });
        for (std::thread& sender : senders)
            sender.join();
    });
    // What did get through arrived whole.
    const std::string first = listener.Receive();
    EXPECT_TRUE(std::regex_search(first, std::regex(" - thread \\d line \\d+\n")));
    EXPECT_EQ(first.back(), '\0');
}

// The monitor program of this build (tests sit in build/tests, programs in
// build/bin, when the environment does not say).
std::string MonitorProgram()
{
    const std::filesystem::path bin = qarn::test::BinFolder().empty()
        ? qarn::platform::ExecutableFolder().parent_path() / "bin"
        : qarn::test::BinFolder();
    return (bin / "tracemon").string();
}

TEST(DebugTrace, MonitorPrintsWhatArrives)
{
    const std::string monitor = MonitorProgram();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        execl(monitor.c_str(), "tracemon", "--count", "2", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);

    // Keep tracing until the monitor is up and has taken two lines.
    std::string printed;
    WithinWatchdog([&] {
        int status = 0;
        for (int i = 0; waitpid(child, &status, WNOHANG) == 0; ++i) {
            DebugTrace(7, "Frame %d\n", i);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        char chunk[512];
        for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
            printed.append(chunk, static_cast<size_t>(got));
    });
    close(output[0]);
    EXPECT_TRUE(std::regex_match(printed, std::regex(
        "(\\[7\\] \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{4} - Frame \\d+\n){2}"))) << printed;
    EXPECT_FALSE(std::filesystem::exists(*TraceSocketPath()));
}

} // namespace
