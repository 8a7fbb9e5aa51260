// A small host program for the NorvatLog tests. NorvatLog reads the
// configuration beside this executable when it loads; each command makes
// one kind of call and prints what the test needs to check it.

#include "NorvatLog/NorvatLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void LogTheDecoderExample()
{
    NorvatLog_MessageA(nullptr, NORVATLOG_INFO, "VideoDecoder", "CVideoDecoder::Decode", 99, "x=%d", 5);
}

void LogEveryLevel()
{
    for (uint32_t level = NORVATLOG_TRACE; level <= NORVATLOG_FATAL; ++level)
        NorvatLog_MessageA(nullptr, level, "Levels", "LogEveryLevel", 10, "level %u", level);
    // Expanding these formats would read through a wild pointer.
    const char* wild = reinterpret_cast<const char*>(1);
    const wchar_t* wideWild = reinterpret_cast<const wchar_t*>(1);
    // 6 is the first value past NORVATLOG_FATAL and 0xFFFFFFFF the largest a uint32_t holds, so
    // both ends of the unknown levels go through the narrow and the wide call.
    for (uint32_t level : { 6u, 0xFFFFFFFFu }) {
        NorvatLog_MessageA(nullptr, level, "Levels", "LogEveryLevel", 11, "%s", wild);
        NorvatLog_MessageW(nullptr, level, "Levels", "LogEveryLevel", 12, L"%ls", wideWild);
    }
}

void LogLongMessages()
{
    // 2000 characters lie well past the 1023 the test expects of a cut message. The two fill
    // letters let it tell the narrow line from the wide one.
    const std::string narrow(2000, 'a');
    const std::wstring wide(2000, L'w');
    NorvatLog_MessageA(nullptr, NORVATLOG_INFO, "Long", "LogLongMessages", 1, "%s", narrow.c_str());
    NorvatLog_MessageW(nullptr, NORVATLOG_INFO, "Long", "LogLongMessages", 2, L"%ls", wide.c_str());
}

void LogOddArguments()
{
    // The test looks for the 1 here and for three log lines: the named one, the one without
    // location and the last wide one. The two null formats must add none.
    std::printf("null-name-handle=%d\n", NorvatLog_GetLogger(nullptr) == nullptr ? 1 : 0);
    NorvatLoggerHandle* named = NorvatLog_GetLogger("Codec");
    NorvatLog_MessageA(named, NORVATLOG_WARN, "Named", "LogOddArguments", 3, "through %s", "named");
    NorvatLog_DestroyLogger(named);
    NorvatLog_DestroyLogger(nullptr);
    NorvatLog_MessageA(nullptr, NORVATLOG_INFO, nullptr, nullptr, 7, "no location");
    NorvatLog_MessageA(nullptr, NORVATLOG_INFO, "Odd", "LogOddArguments", 8, nullptr);
    NorvatLog_MessageW(nullptr, NORVATLOG_INFO, "Odd", "LogOddArguments", 9, nullptr);
    NorvatLog_MessageW(nullptr, NORVATLOG_INFO, "Odd", "LogOddArguments", 10, L"wide %d", 42);
}

void PrintThreadCountAfterLogging()
{
    // This one line in the log proves to the test that the configuration was read, so a low thread
    // count cannot come from a configuration that was missed.
    NorvatLog_MessageA(nullptr, NORVATLOG_INFO, "Threads", "PrintThreadCountAfterLogging", 1, "configured");
    size_t threads = 0;
    // Linux shows one entry here for each thread of the process, the library's threads included.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    std::printf("threads=%zu\n", threads);
}

// Logs a numbered tick every 100 ms until the stop file appears (at most a minute).
void TickUntil(const char* stopFile)
{
    for (int tick = 0; tick < 600 && !std::filesystem::exists(stopFile); ++tick) {
        NorvatLog_MessageA(nullptr, NORVATLOG_INFO, "Watch", "TickUntil", 1, "tick %d", tick);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // With no command the string matches no branch and the exit code is 2, as for "tick" without a
    // stop file; RunToEnd turns that into no result.
    const std::string command = argc > 1 ? argv[1] : "";
    // The tests cut this number out of the output to build the "[tid] " prefix they expect.
    std::printf("tid=%d\n", static_cast<int>(gettid()));
    if (command == "example")
        LogTheDecoderExample();
    else if (command == "levels")
        LogEveryLevel();
    else if (command == "long")
        LogLongMessages();
    else if (command == "odd")
        LogOddArguments();
    else if (command == "threads")
        PrintThreadCountAfterLogging();
    else if (command == "tick" && argc > 2)
        TickUntil(argv[2]);
    else
        return 2;
    std::fflush(stdout);
    return 0;
}
