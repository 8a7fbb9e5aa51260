#include "Viewer/shell/commands/MotionSearch.h"
#include "Viewer/shell/commands/ToolsMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qarn::commands {
namespace {

TEST(ToolsMenu, EnableTable)
{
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

    const struct {
        const char* name;
        const ToolsSnapshot& snapshot;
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
    const FindCode find = [&](std::string_view name) {
        return present.count(std::string(name)) ? std::filesystem::path("/opt/qarn/bin") / name
                                                : std::filesystem::path();
    };
    MotionSearchStart start = PlanMotionSearch(find, 2024, 1, 5, 0);
    EXPECT_EQ(start.error, "");
    EXPECT_EQ(start.program, std::filesystem::path("/opt/qarn/bin/Trovix.exe"));
    EXPECT_EQ(start.argument, "20240105\\0");
    EXPECT_EQ(MotionSearchArgument(2023, 12, 31, 31), "20231231\\31");

    present.erase(kAnalyticsServer);
    start = PlanMotionSearch(find, 2024, 1, 5, 0);
    EXPECT_EQ(start.error, "Quellis.dll File not Found!");
    EXPECT_TRUE(start.program.empty());
    present.erase(kMotionSearchProgram);
    EXPECT_EQ(PlanMotionSearch(find, 2024, 1, 5, 0).error, "Trovix File not Found!");
}

} // namespace
} // namespace qarn::commands
