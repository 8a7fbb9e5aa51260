#include "Viewer/shell/skinview/LayoutViewSkin.h"

#include "Viewer/shell/view/ControlTargets.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "tests/support/TestEnvironment.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace qarn::skinview {
namespace {

using view::Control;

constexpr int kChannels = 16;

// The default skin beside a program installed as C:\QarnTech\Bin.
SkinLayoutServices InstalledProgram()
{
    SkinLayoutServices services;
    services.programPath = "C:\\QarnTech\\Bin\\QarnViewer.exe";
    services.resolve = [](const std::string& path) -> std::optional<std::filesystem::path> {
        const std::string prefix = "c:\\qarntech\\bin\\";
        if (QString::fromStdString(path).toLower().toStdString().rfind(prefix, 0) != 0)
            return std::nullopt;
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
    skin.Enable("Pause", false);
    skin.Check("Pause", true);
    EXPECT_TRUE(skin.GetMainScreenRect().IsEmpty());
    EXPECT_EQ(skin.GetSkinString("DisplayFontName", "Arial"), "Arial");
    ASSERT_GT(Load("usa"), 0) << layout.ErrorText();
    EXPECT_FALSE(skin.Has("NoSuchButton"));
    EXPECT_TRUE(skin.GetRect("NoSuchRect").IsEmpty());
    skin.Enable("NoSuchButton", false);
    skin.Check("NoSuchButton", true);
}

} // namespace
} // namespace qarn::skinview
