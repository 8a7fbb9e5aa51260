// The main view in its form layout: the controls built from the template,
// the start, and a go-to on a generated archive that plays four tiles on the
// master clock through real sites, decoders and video windows.

#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "Screenshot.h"
#include "ViewSample.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>

namespace qarn::viewqt {
namespace {

using qarn::playback::test::TestDrives;
using qarn::test::RunUntil;

struct ViewRig {
    explicit ViewRig(int channels)
        : view(ViewerViewSetup{prompter, qarn::platform::SystemClock(), display,
              qarn::display::NorvatCodecExports(), channels, {}, {}, {}, {}, {}, {}})
    {
    }
    QWidget* Control(int id) { return view.findChild<QWidget*>(QString::number(id)); }
    bool Started() { return RunUntil([this] { return view.Ready(); }, 10000); }

    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    CViewerView view;
};

TEST(ViewerView, TemplateControlsAreNamedPlacedAndTipped)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ViewRig rig(16);
    QWidget* oneScreen = rig.Control(1332);
    ASSERT_NE(oneScreen, nullptr);
    EXPECT_EQ(oneScreen->geometry(), QRect(495, 557, 35, 31));
    EXPECT_EQ(oneScreen->toolTip(), "1 Screen Mode");
    ASSERT_NE(rig.Control(1143), nullptr);
    EXPECT_EQ(rig.Control(1143)->toolTip(), "Time Position Indication Bar ");
    EXPECT_EQ(rig.Control(1143)->geometry(), QRect(59, 531, 551, 19));
    EXPECT_EQ(rig.Control(1034)->geometry(), QRect(47, 562, 157, 20));
    EXPECT_NE(qobject_cast<QTimeEdit*>(rig.Control(1035)), nullptr);
    EXPECT_NE(qobject_cast<CBitmapSliderCtrl*>(rig.Control(1142)), nullptr);
    for (int id : {1033, 1102, 1108})
        EXPECT_FALSE(rig.Control(id)->isEnabled()) << id;

    ASSERT_TRUE(rig.Started());
    for (int id : {1033, 1102, 1108})
        EXPECT_TRUE(rig.Control(id)->isEnabled()) << id;
    rig.view.show();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "form_16_channels_started"));
}

// Which screen-mode buttons a channel count shows.
TEST(ViewerView, ScreenModeButtonsFollowTheChannelCount)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    struct Case {
        int channels;
        bool four, nine, sixteen;
    };
    for (const Case c : {Case{4, true, false, false}, Case{8, true, true, false}, Case{16, true, true, true}}) {
        ViewRig rig(c.channels);
        rig.view.show();
        EXPECT_EQ(rig.Control(1334)->isVisible(), c.four) << c.channels;
        EXPECT_EQ(rig.Control(1336)->isVisible(), c.nine) << c.channels;
        EXPECT_EQ(rig.Control(1339)->isVisible(), c.sixteen) << c.channels;
        // Channel buttons below the count only.
        EXPECT_TRUE(rig.Control(qarn::view::ChannelButtonId(c.channels - 1))->isVisible()) << c.channels;
        if (c.channels < 32) {
            EXPECT_FALSE(rig.Control(qarn::view::ChannelButtonId(c.channels))->isVisible()) << c.channels;
        }
    }
}

TEST(ViewerView, GoToFirstHourPlaysFourTilesOnTheMasterClock)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    ViewRig rig(4);
    for (int i = 0; i < 4; ++i)
        rig.prompter.entries.push_back({true, "1234", "1234"});
    rig.view.show();
    ASSERT_TRUE(rig.Started());

    static_cast<QDateEdit*>(rig.Control(1034))->setDate(QDate(2024, 1, 5));
    static_cast<QTimeEdit*>(rig.Control(1035))->setTime(QTime(9, 0, 0));
    static_cast<CTrackLookButton*>(rig.Control(1033))->click();

    const auto everyTileShows = [&] {
        for (int c = 0; c < 4; ++c) {
            CVideoWnd* window = rig.view.VideoWindow(c);
            if (!window || !window->isVisible() || !window->HasFirstPicture())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(RunUntil(everyTileShows, 30000));
    std::array<QImage, 4> first;
    for (int c = 0; c < 4; ++c)
        first[static_cast<size_t>(c)] = rig.view.VideoWindow(c)->BackBuffer();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "goto_first_hour_4_tiles_a"));
    // Channels that ran ahead before their clocks were joined wait for the
    // others: every tile moves within a few seconds of the master clock.
    const auto everyTileMoved = [&] {
        for (int c = 0; c < 4; ++c)
            if (rig.view.VideoWindow(c)->BackBuffer() == first[static_cast<size_t>(c)])
                return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(everyTileMoved, 30000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "goto_first_hour_4_tiles_b"));
    // Every channel reported its first picture.
    EXPECT_EQ(rig.view.Engine().Words().openingMask.load(), 0u);
    // The tiles of the 4-way layout.
    EXPECT_EQ(rig.view.VideoWindow(0)->geometry().topLeft(), QPoint(11, 10));
    EXPECT_EQ(rig.view.VideoWindow(3)->geometry().topLeft(), QPoint(334, 253));
}

TEST(ViewerView, ScreenModeIsKeptAtExit)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    qarn::platform::KeyStore profile(qarn::platform::Hive::CurrentUser, drives.Host('C') / "profile.reg");
    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    qarn::view::StartOptions start;
    start.screenMode = 9;
    CViewerView view(ViewerViewSetup{prompter, qarn::platform::SystemClock(), display,
        qarn::display::NorvatCodecExports(), 16, start, {}, {}, {}, {}, &profile});
    ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
    view.SaveSettings();
    EXPECT_EQ(profile.GetDword(qarn::view::kOptionsKey, "ScreenMode"), 9u);
}

} // namespace
} // namespace qarn::viewqt
