/*
 * Covers two parts of the tools menu: the rules that enable its items, and the start of the
 * motion-search program. The rules are checked as a table of snapshots. The start is checked in
 * steps, first the plan made from the files a FindCode reports, then a real child process, and
 * last a starter that refuses, with the messages each failure shows.
 */
#include "Viewer/shell/commands/MotionSearch.h"
#include "Viewer/shell/commands/ToolsMenu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::commands {
namespace {

TEST(ToolsMenu, EnableTable)
{
    // Has everything on and nothing playing. The other snapshots are copies that change one or two
    // fields, so a row that turns an item off points to the field responsible.
    ToolsSnapshot all;
    all.anyOpen = all.selectedOpen = all.formatEnabled = all.recorderRunning = all.posAuthority = all.analytics =
        true;
    ToolsSnapshot playing = all;
    playing.playMode = 14;
    ToolsSnapshot closed = all;
    closed.anyOpen = closed.selectedOpen = false;
    ToolsSnapshot stepping = all;
    stepping.playMode = 19;
    ToolsSnapshot param2 = all;
    param2.startParam2 = true;
    ToolsSnapshot allDrives = all;
    allDrives.searchAllDrives = true;
    ToolsSnapshot noAnalytics = all;
    noAnalytics.analytics = false;
    ToolsSnapshot retailNoFormat = all;
    retailNoFormat.retailVariant = true;
    retailNoFormat.formatEnabled = false;
    ToolsSnapshot selectedClosed = all;
    selectedClosed.selectedOpen = false;

    // The rows hold references, so the snapshots above must outlive the table.
    const struct {
        const char* name;
        const ToolsSnapshot& snapshot;
        // Empty for a name the function does not know. Case is ignored for "pOS" but not for
        // "trovix", which gives no answer at all.
        std::optional<bool> enabled;
    } cases[] = {
        {"Image_Adjust", all, true}, {"Image_Adjust", playing, false}, {"Image_Adjust", stepping, true},
        {"Image_Adjust", param2, false}, {"Image_Adjust", closed, false},
        {"CD_Backup", all, true}, {"CD_Backup", allDrives, false}, {"CD_Backup", playing, false},
        {"Pos", playing, true}, {"pOS", all, true}, {"Pos", closed, false},
        {"Search_Event", all, true}, {"Search_Event", retailNoFormat, false}, {"Search_Event", playing, false},
        {"Option", playing, true}, {"Option", closed, false},
        {"Trovix", all, true}, {"Trovix", playing, false}, {"Trovix", selectedClosed, false},
        {"Trovix", noAnalytics, false}, {"Trovix", retailNoFormat, false},
        {"Power", all, std::nullopt}, {"trovix", all, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolsItemEnabled(c.name, c.snapshot), c.enabled) << c.name << " mode " << c.snapshot.playMode;
    }
}

TEST(MotionSearch, StartsWithDayAndZeroBasedChannel)
{
    std::set<std::string> present = {kMotionSearchProgram, kAnalyticsServer};
    // Captures present by reference, so each erase below changes what the next plan can find. An
    // empty path means the file is missing.
    const FindCode find = [&](std::string_view name) {
        return present.count(std::string(name)) ? std::filesystem::path("/opt/qarn/bin") / name
                                                : std::filesystem::path();
    };
    MotionSearchStart start = PlanMotionSearch(find, 2024, 1, 5, 0);
    EXPECT_EQ(start.error, "");
    EXPECT_EQ(start.program, std::filesystem::path("/opt/qarn/bin/Trovix.exe"));
    // Year, two-digit month and day, one backslash (doubled in the source), then the channel
    // counted from 0.
    EXPECT_EQ(start.argument, "20240105\\0");
    EXPECT_EQ(MotionSearchArgument(2023, 12, 31, 31), "20231231\\31");

    present.erase(kAnalyticsServer);
    start = PlanMotionSearch(find, 2024, 1, 5, 0);
    EXPECT_EQ(start.error, "Quellis.dll File not Found!");
    EXPECT_TRUE(start.program.empty());
    // Both files are missing now, and the program is the one reported.
    present.erase(kMotionSearchProgram);
    EXPECT_EQ(PlanMotionSearch(find, 2024, 1, 5, 0).error, "Trovix File not Found!");
}

// Stores each message as "caption: text". Posted messages go through the same log, so a test
// cannot tell them from modal ones.
struct MessageLog : platform::Prompter {
    int MessageBox(const std::string& text, const std::string& caption, unsigned) override
    {
        shown.push_back(caption + ": " + text);
        return platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned) override { MessageBox(text, caption, 0); }
    platform::PasswordEntry AskPassword(int) override { return {}; }
    std::vector<std::string> shown;
};

// A stub motion-search program that writes its arguments into a pipe the
// test reads: the start passes the day and the zero-based channel as one
// argument, the program itself, no shell.
TEST(MotionSearch, StubProgramReceivesTheDayAndChannelAsItsOneArgument)
{
    namespace fs = std::filesystem;
    // The spaces would split the path if it ever went through a shell unquoted, and the process id
    // keeps parallel runs apart.
    const fs::path folder = fs::temp_directory_path() / ("qarn motion search " + std::to_string(::getpid()));
    // A folder left by an earlier run would make mkfifo fail, as the pipe would already exist.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path stub = folder / "Trovix";
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is started. Its printf repeats the format for each value: first the argument count, then
    // every argument, each followed by a bar.
    std::ofstream(stub) << "#!/bin/sh\n"
                           "printf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/pipe\"\n";
    fs::permissions(stub, fs::perms::owner_all);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // The analytics server gets a path although no such file is created, because the plan needs no
    // more than a path that is not empty.
    const FindCode find = [&](std::string_view name) {
        return name == kMotionSearchProgram ? stub : folder / name;
    };

    ChildProgramStarter starter;
    MessageLog messages;
    const auto started = StartMotionSearch(find, starter, messages, {2024, 1, 5, 0, "QarnViewer"});
    ASSERT_TRUE(started.has_value());
    // Opening the pipe blocks until the stub opens it for writing, and reading ends when the stub
    // closes it. The test therefore needs no sleep or polling.
    std::ifstream pipe(folder / "pipe");
    const std::string recorded((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
    EXPECT_EQ(recorded, "1|20240105\\0|");
    EXPECT_TRUE(messages.shown.empty());
    fs::remove_all(folder);
}

TEST(MotionSearch, MissingFilesAndFailedStartAreTold)
{
    // Refuses to start anything but counts the attempts, which separates a failed start from one
    // that was never tried.
    struct NoStart : IProgramStarter {
        std::optional<int64_t> Start(const std::filesystem::path&, const std::vector<std::string>&) override
        {
            ++starts;
            return std::nullopt;
        }
        bool IsRunning(int64_t) override { return false; }
        int starts = 0;
    };
    // A missing file is reported under the caller's caption before any start is tried. A refused
    // start uses the fixed caption "Viewer" and a text that covers both causes.
    const struct {
        std::set<std::string> present;
        const char* message;
        int starts;
    } cases[] = {
        {{kAnalyticsServer}, "QarnViewer: Trovix File not Found!", 0},
        {{kMotionSearchProgram}, "QarnViewer: Quellis.dll File not Found!", 0},
        {{kMotionSearchProgram, kAnalyticsServer}, "Viewer: Trovix File not Found! or Trovix File Error!", 1},
    };
    for (const auto& c : cases) {
        const FindCode find = [&](std::string_view name) {
            return c.present.count(std::string(name)) ? std::filesystem::path("/nowhere") / name
                                                      : std::filesystem::path();
        };
        NoStart starter;
        MessageLog messages;
        EXPECT_FALSE(StartMotionSearch(find, starter, messages, {2024, 1, 5, 3, "QarnViewer"}).has_value());
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(starter.starts, c.starts);
    }
}

} // namespace
} // namespace qarn::commands
