/*
 * Loads the default skin through a resolver that maps installed Windows paths onto a test folder,
 * then checks what the skin adapter makes of it: which names it finds, how enabling and checking
 * reach the widgets, and what it answers when something is absent. The fixture builds a new
 * window, layout and adapter for each test, and a test loads a skin before it expects names to be
 * found. The last test needs no skin: it follows marked colours into the time line's table.
 */
#include "Viewer/shell/skinview/LayoutViewSkin.h"
#include "Viewer/shell/skinview/SkinVindexTimeLine.h"

#include "Viewer/shell/view/ControlTargets.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "tests/support/TestEnvironment.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace qarn::skinview {
namespace {

using view::Control;

// Loading and the list of expected names share this count, so the names asked for match the
// channels the skin was loaded with.
constexpr int kChannels = 16;

// The default skin beside a program installed as C:\QarnTech\Bin.
SkinLayoutServices InstalledProgram()
{
    SkinLayoutServices services;
    services.programPath = "C:\\QarnTech\\Bin\\QarnViewer.exe";
    services.resolve = [](const std::string& path) -> std::optional<std::filesystem::path> {
        const std::string prefix = "c:\\qarntech\\bin\\";
        // The prefix is compared on a lowered copy, so "C:\QarnTech\Bin\" and "c:\qarntech\bin\"
        // both match, and only at the start of the path. Any other folder resolves to nothing.
        if (QString::fromStdString(path).toLower().toStdString().rfind(prefix, 0) != 0)
            return std::nullopt;
        // Cut from the original path, so the rest keeps its case: the 16 characters of the prefix
        // go, and "skin\v_usa.xml" becomes "skin/v_usa.xml" under the test folder.
        std::string rest = path.substr(prefix.size());
        std::replace(rest.begin(), rest.end(), '\\', '/');
        return test::BinFolder() / rest;
    };
    return services;
}

class DefaultSkinView : public ::testing::Test {
protected:
    QWidget window;
    CSkinLayout layout{InstalledProgram()};
    // Declared last because it is built from the layout and the window; members are constructed in
    // this order and destroyed in reverse.
    LayoutViewSkin skin{layout, &window};

    int Load(const char* language)
    {
        return skin.LoadSkin("c:\\qarntech\\bin\\skin\\v_" + std::string(language) + ".xml", kChannels);
    }
};

// Every named control the view drives, as it names it. The mute-off and
// zoom-crop buttons are the skin's choice: without them the view mutes with
// "MuteOn" alone and never offers the crop.
std::vector<std::string> ViewControlNames()
{
    std::vector<std::string> names;
    // Walks the enumerators by value, so a control declared outside Pause to CdBackup is not
    // covered.
    for (int c = static_cast<int>(Control::Pause); c <= static_cast<int>(Control::CdBackup); ++c) {
        const auto control = static_cast<Control>(c);
        if (control == Control::MuteOff || control == Control::ZoomCrop)
            continue;
        for (const view::ControlTarget& target : view::ControlTargetsOf(control, kChannels)) {
            if (!target.skinName.empty())
                names.push_back(target.skinName);
        }
    }
    return names;
}

TEST_F(DefaultSkinView, EveryNameTheViewAsksForIsFound)
{
    // Both languages load into the same adapter, so the second pass also covers loading over an
    // earlier skin.
    for (const char* language : {"usa", "ger"}) {
        ASSERT_GT(Load(language), 0) << language << ": " << layout.ErrorText();
        for (const std::string& name : ViewControlNames())
            EXPECT_TRUE(skin.Has(name)) << language << " " << name;
        EXPECT_EQ(skin.MainWidth(), 1024);
        EXPECT_EQ(skin.MainHeight(), 768);
        EXPECT_TRUE(skin.HasTimeLine());
        const PixelRect screen = skin.GetMainScreenRect();
        EXPECT_FALSE(screen.IsEmpty());
        EXPECT_EQ(skin.GetRect("MainScreenRect"), screen);
        // "Arial" is the fallback, so this passes only if the skin supplies its own font name.
        EXPECT_EQ(skin.GetSkinString("DisplayFontName", "Arial"), "DejaVu Sans");
    }
}

TEST_F(DefaultSkinView, EnableAndCheckReachTheNamedControls)
{
    ASSERT_GT(Load("usa"), 0) << layout.ErrorText();
    skin.Enable("pause", false); // names compare without case
    EXPECT_FALSE(layout.FindButton(&window, "Pause")->isEnabled());
    skin.Enable("Pause", true);
    EXPECT_TRUE(layout.FindButton(&window, "Pause")->isEnabled());
    skin.Enable("Speed_Slider", false);
    EXPECT_FALSE(layout.FindControl(&window, "Speed_Slider")->isEnabled());
    skin.Check("Mode04", true);
    EXPECT_TRUE(layout.FindButton(&window, "Mode04")->GetCheck());
    skin.Check("Mode04", false);
    EXPECT_FALSE(layout.FindButton(&window, "Mode04")->GetCheck());
}

TEST_F(DefaultSkinView, UnknownNamesAndMissingFilesAnswerEmpty)
{
    EXPECT_EQ(skin.LoadSkin("c:\\qarntech\\bin\\skin\\v_none.xml", kChannels), 0);
    EXPECT_FALSE(skin.Has("Pause"));
    // No expectation follows: with no skin loaded, these two calls only have to return normally.
    skin.Enable("Pause", false);
    skin.Check("Pause", true);
    EXPECT_TRUE(skin.GetMainScreenRect().IsEmpty());
    EXPECT_EQ(skin.GetSkinString("DisplayFontName", "Arial"), "Arial");
    // The same adapter must still load a skin after the failed attempt.
    ASSERT_GT(Load("usa"), 0) << layout.ErrorText();
    EXPECT_FALSE(skin.Has("NoSuchButton"));
    EXPECT_TRUE(skin.GetRect("NoSuchRect").IsEmpty());
    skin.Enable("NoSuchButton", false);
    skin.Check("NoSuchButton", true);
}

} // namespace
} // namespace qarn::skinview

namespace qarn::skinview {
namespace {

// Each skin colour lands in the time line's place for its role: recorded
// periods in the recording colours, never the rows' background.
TEST(SkinTimeLineColours, EachSkinColourTakesThePlaceOfItsRole)
{
    SkinColor skin[kVindexColorCount];
    // Each entry gets its own value, such as 0x100003 for index 3, so a misplaced colour shows
    // which entry it came from.
    for (size_t k = 0; k < kVindexColorCount; ++k)
        skin[k] = 0x100000u + static_cast<SkinColor>(k);
    const qarn::playback::TimeLineColours colours = TimeLineColoursOf(skin);
    const struct {
        const char* name;
        int place; // in the time line's table, from 0
    } roles[] = {
        {"main_bg_color", 2}, {"main_bg_line_up_left", 0}, {"record_bg", 3}, {"record_line_bg", 4},
        {"indicator_line", 5}, {"record_normal", 6}, {"record_motion", 7}, {"record_passward", 8},
        {"sensor_occur", 10}, {"hour_line", 12}, {"record_outline_up_left", 15}, {"date_bg", 17},
        {"date_time_text", 18}, {"ch_on_bg", 26}, {"ch_off_bg", 27}, {"ch_on_title_text", 29},
        {"ch_off_title_text", 30}, {"ch_on_line_up_left", 32}, {"ch_off_line_down_right", 35},
    };
    for (const auto& role : roles) {
        // The table holds character pointers; wrapping one in a string compares the text rather
        // than the addresses.
        const auto named = std::find_if(std::begin(kVindexColorNames), std::end(kVindexColorNames),
            [&](const char* name) { return std::string(name) == role.name; });
        ASSERT_NE(named, std::end(kVindexColorNames)) << role.name;
        // A name's position is also its colour's index: a name found at position 5 expects
        // 0x100005. The two arrays must therefore keep the same order.
        EXPECT_EQ(colours[static_cast<size_t>(role.place)], skin[named - std::begin(kVindexColorNames)]) << role.name;
    }
    // These places take no colour from the skin and must keep the time line's defaults.
    for (int unnamed : {11, 13, 14, 23, 24, 25, 28, 31, 36, 37})
        EXPECT_EQ(colours[static_cast<size_t>(unnamed)], qarn::playback::kDefaultTimeLineColours[static_cast<size_t>(unnamed)])
            << "place " << unnamed;
}

} // namespace
} // namespace qarn::skinview
