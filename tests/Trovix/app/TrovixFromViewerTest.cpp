// QarnViewer's motion search button starts the built Trovix for the shown
// day and camera; while it runs, another Trovix ends at once.

#include "TestEnvironment.h"
#include "TrovixProcess.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0. A file that cannot be opened gives an empty string.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Trovix processes whose environment names `runtime` as their runtime
// folder, with their arguments ('\0'-separated).
std::vector<std::pair<pid_t, std::string>> TrovixesOf(const fs::path& runtime)
{
    std::vector<std::pair<pid_t, std::string>> found;
    const std::string marker = "XDG_RUNTIME_DIR=" + runtime.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Process folders in /proc have names of digits alone; this also guarantees that the
        // number conversion below succeeds.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end during the walk or belong to another user; with the error code it is
        // skipped instead of throwing.
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (error || exe.filename() != "Trovix")
            continue;
        const std::string environment = ReadWhole(entry.path() / "environ");
        // The closing zero byte makes the match exact: a folder ending in run1 does not match one
        // ending in run10.
        if (environment.find(marker + '\0') == std::string::npos)
            continue;
        found.emplace_back(static_cast<pid_t>(std::stol(name)), ReadWhole(entry.path() / "cmdline"));
    }
    return found;
}

TEST(TrovixFromViewer, MotionSearchButtonStartsTrovixOnTheShownDay)
{
    qarn::test::ViewerProgram viewer("tools");
    // A fatal failure inside the helper would otherwise return from the helper alone and let the
    // test go on.
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(2));
    ASSERT_TRUE(viewer.Start({ "2024-01-05 09:00:00 01" })) << viewer.StandardError();
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    ASSERT_EQ(viewer.Ask("click Pause"), "ok");
    ASSERT_TRUE(viewer.WaitFor("enabled Trovix", "1"));
    ASSERT_EQ(viewer.Ask("click Trovix"), "ok");

    const fs::path runtime = viewer.RuntimeFolder();
    // The held lock shows that Trovix is up, so the process search that follows can find it.
    ASSERT_TRUE(trovixprocess::LockTaken(runtime));
    const auto started = TrovixesOf(runtime);
    ASSERT_EQ(started.size(), 1u);
    const std::string& arguments = started[0].second;
    // The first \\0 is a backslash and the digit 0, the channel; the zero byte after it ends the
    // argument, so 20240105\01 would not pass.
    EXPECT_NE(arguments.find(std::string("20240105\\0") + '\0'), std::string::npos) << arguments;

    // A second Trovix meanwhile ends at once.
    const fs::path home = qarn::test::MakeTempFolder("second-trovix");
    fs::create_directories(home / "C");
    // It has its own home but shares the runtime folder, where the lock is held.
    trovixprocess::Trovix second(home, runtime);
    EXPECT_EQ(second.Wait(20), 0);

    ::kill(started[0].first, SIGTERM);
    EXPECT_EQ(viewer.Stop(), 0);
}

} // namespace
