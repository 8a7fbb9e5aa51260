/*
 * Checks the path of a trace line from formatting to display. MakeTraceBlock turns a level, a
 * message and a time into one block, DebugTrace sends such a block as a datagram to the socket at
 * TraceSocketPath, and a listener in the test or the tracemon program receives it. The socket path
 * is shared by the tests, so each listener has to be gone before the next test starts. A listener
 * must also be bound before a line is sent, since lines sent earlier are lost.
 */
#include "Viewer/common/DebugTrace.h"

#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

// The small values show the zero padding: this time prints as 2010/03/03 09:05:07:0042.
const LocalTime kMarch3rd{2010, 3, 3, 3, 9, 5, 7, 42, false};

TEST(DebugTraceBlock, StampedLineBetweenLevelByteAndZero)
{
    const std::string block = MakeTraceBlock(0, "Create Start 12345\n", kMarch3rd);
    // The literal is split after \x01 because a hex escape would swallow the digits of the year.
    // The 47 bytes are the level byte, 27 bytes of stamp and separator, and 19 of message; the
    // explicit length is checked against the closing zero added after it.
    EXPECT_EQ(block, std::string("\x01" "2010/03/03 09:05:07:0042 - Create Start 12345\n", 47) + '\0');
    EXPECT_EQ(MakeTraceBlock(1, "x", kMarch3rd), MakeTraceBlock(0, "x", kMarch3rd));
    // The level is a single byte, so 0x1234 keeps its low byte 0x34; level 0 is sent as 1, as the
    // line before shows.
    EXPECT_EQ(MakeTraceBlock(0x1234, "x", kMarch3rd)[0], '\x34');
}

TEST(DebugTraceBlock, LongLinesAreCutAtAWholeCharacter)
{
    qarn::platform::text::SetAnsiCodePage(1252);
    // The line may hold 254 bytes, 27 of them the stamp. A message of 227 fits exactly, and one of
    // 228 loses its last byte.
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
        // The two extra bytes are the level in front and the zero at the end.
        EXPECT_EQ(block.size(), c.lineBytes + 2);
        EXPECT_EQ(block.back(), '\0');
    }
    // Index 28 is the first message byte, after the level byte and the 27-byte stamp.
    EXPECT_EQ(MakeTraceBlock(0, "\xC3\xA9", kMarch3rd)[28], '\xE9');

    qarn::platform::text::SetAnsiCodePage(949); // Korean: two bytes per syllable
    const std::string hangul = "\xED\x95\x9C"; // one syllable, three UTF-8 bytes
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += hangul;
    const std::string block = MakeTraceBlock(0, message, kMarch3rd);
    // 27 + 113 * 2 = 253, and one more syllable would make 255, so the line stops one byte short
    // of the limit rather than split a character.
    EXPECT_EQ(block.size(), 27u + 226u + 2u); // 113 whole syllables; the 114th would pass 254
    // The code page is set for the whole process, so 949 must not stay behind for later tests.
    qarn::platform::text::SetAnsiCodePage(0);
}

// Runs `work` on a thread and fails (without hanging the run) when it does
// not finish within the watchdog's time.
void WithinWatchdog(const std::function<void()>& work)
{
    // The async policy is needed: a deferred task would make wait_for report deferred, never
    // ready.
    auto done = std::async(std::launch::async, work);
    // A gtest ASSERT needs a void function, so work that yields a value passes it out through a
    // captured reference, as ReadAll does.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the sender blocked";
}

// Stands in for the monitor inside the test process by binding the trace socket itself. The
// destructor removes the socket file, because closing a bound Unix socket leaves it on disk.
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
        // Binding fails when the path already exists, hence the unlink just before.
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Makes Receive return an empty string after ten seconds when nothing comes, instead of
        // waiting forever.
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
        // One recv takes one datagram, so each call yields a single block; the longest is 256
        // bytes and fits.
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
    // The closing zero is appended as a char, since a C string literal would end at it and drop it
    // from the pattern.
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
                // Four threads send 80000 lines in all with nobody reading, so the socket queue
                // fills and DebugTrace has to drop lines rather than wait.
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

// The monitor program run with `arguments`, its output and its errors piped
// back to the test.
class MonitorRun {
public:
    explicit MonitorRun(const std::vector<std::string>& arguments)
    {
        int output[2];
        int errors[2];
        EXPECT_EQ(pipe(output), 0);
        EXPECT_EQ(pipe(errors), 0);
        // Everything that allocates is prepared before fork, so the child makes only plain system
        // calls until execv.
        const std::string program = MonitorProgram();
        std::vector<std::string> words{"tracemon"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // Pointers are taken only once words is complete; a later insertion could move the strings
        // and leave them dangling.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(output[1], STDOUT_FILENO);
            dup2(errors[1], STDERR_FILENO);
            close(output[0]);
            close(errors[0]);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process, and Wait then reports 127.
            _exit(127);
        }
        // The parent must give up its write ends, or reading would never reach end of file after
        // the monitor exits.
        close(output[1]);
        close(errors[1]);
        m_output = output[0];
        m_errors = errors[0];
    }
    ~MonitorRun()
    {
        // Wait sets the pid to 0 once the child is reaped. The check matters because kill with pid
        // 0 would signal the test's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            Wait();
        }
        close(m_output);
        close(m_errors);
    }
    MonitorRun(const MonitorRun&) = delete;
    MonitorRun& operator=(const MonitorRun&) = delete;

    // Reads its errors until it says that it listens, or until it ends.
    std::string WaitUntilListening()
    {
        std::string said;
        WithinWatchdog([&] {
            // A pipe may deliver the message in pieces, so reading goes on until the line is
            // complete. back() is reached only after the text was found, so the string is not
            // empty.
            while (said.find("listening on") == std::string::npos || said.back() != '\n') {
                const std::string more = ReadSome(m_errors);
                if (more.empty())
                    break;
                said += more;
            }
        });
        return said;
    }

    // Its exit code once it has ended; -1 when a signal ended it.
    int Wait()
    {
        int status = 0;
        WithinWatchdog([&] { waitpid(m_pid, &status, 0); });
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads to end of file, which comes when the monitor ends, so the tests call Wait first. What
    // was printed stays in the pipe until then.
    std::string Output() { return ReadAll(m_output); }
    std::string Errors() { return ReadAll(m_errors); }

private:
    static std::string ReadSome(int fd)
    {
        char chunk[512];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // End of file and a read error both give an empty string, which ends the loop in ReadAll.
        return got > 0 ? std::string(chunk, static_cast<size_t>(got)) : std::string();
    }
    static std::string ReadAll(int fd)
    {
        std::string all;
        WithinWatchdog([&] {
            for (std::string more; !(more = ReadSome(fd)).empty();)
                all += more;
        });
        return all;
    }

    pid_t m_pid = 0;
    int m_output = -1;
    int m_errors = -1;
};

TEST(DebugTrace, MonitorPrintsWhatArrives)
{
    // With a count of 2 the monitor exits by itself after two lines, so Wait needs no signal.
    MonitorRun monitor({"--count", "2"});
    EXPECT_EQ(monitor.WaitUntilListening(), "tracemon: listening on " + TraceSocketPath()->string() + "\n");
    DebugTrace(7, "Frame %d\n", 0);
    DebugTrace(7, "Frame %d\n", 1);
    EXPECT_EQ(monitor.Wait(), 0);
    const std::string printed = monitor.Output();
    EXPECT_TRUE(std::regex_match(printed, std::regex(
        "(\\[7\\] \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{4} - Frame \\d+\n){2}"))) << printed;
    EXPECT_FALSE(std::filesystem::exists(*TraceSocketPath()));
}

// A second monitor must not take the socket over from a listener that is
// still there, be it a monitor or anything else bound to it.
TEST(DebugTrace, SecondListenerIsRefusedAndTheFirstKeepsItsLines)
{
    const std::string refusal = "tracemon: another monitor is already listening on " + TraceSocketPath()->string();
    {
        MonitorRun first({"--count", "1"});
        ASSERT_NE(first.WaitUntilListening().find("listening on"), std::string::npos);
        MonitorRun second({});
        EXPECT_EQ(second.Wait(), 1);
        EXPECT_NE(second.Errors().find(refusal), std::string::npos);
        DebugTrace(3, "still heard\n");
        // The first monitor exits with 0 only if the line reached it, which proves that it still
        // owns the socket.
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_NE(first.Output().find(" - still heard\n"), std::string::npos);
    }
    {
        TraceListener listener;
        MonitorRun monitor({});
        EXPECT_EQ(monitor.Wait(), 1);
        EXPECT_NE(monitor.Errors().find(refusal), std::string::npos);
        DebugTrace(3, "still heard\n");
        EXPECT_NE(listener.Receive().find(" - still heard\n"), std::string::npos);
    }
}

TEST(DebugTrace, MonitorTakesOverASocketLeftBehind)
{
    // A monitor that was killed leaves its socket file with nobody bound.
    const int left = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, TraceSocketPath()->c_str());
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
    // Confirms that closing left the file behind; without it the monitor would have nothing to
    // take over.
    ASSERT_TRUE(std::filesystem::exists(*TraceSocketPath()));

    MonitorRun monitor({"--count", "1"});
    ASSERT_NE(monitor.WaitUntilListening().find("listening on"), std::string::npos);
    DebugTrace(1, "after the old one\n");
    EXPECT_EQ(monitor.Wait(), 0);
    EXPECT_NE(monitor.Output().find(" - after the old one\n"), std::string::npos);
}

TEST(DebugTrace, MonitorHelpSaysWhatItDoes)
{
    MonitorRun monitor({"--help"});
    EXPECT_EQ(monitor.Wait(), 0);
    const std::string help = monitor.Output();
    EXPECT_NE(help.find("usage: tracemon [--count N]"), std::string::npos) << help;
    EXPECT_NE(help.find("debug trace"), std::string::npos) << help;
    EXPECT_NE(help.find(kTraceSocketName), std::string::npos) << help;
    EXPECT_TRUE(monitor.Errors().empty());
}

} // namespace
