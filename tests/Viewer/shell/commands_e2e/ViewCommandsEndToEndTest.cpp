// The main view's commands end to end, headless, in the form layout on a
// generated sample archive: the pickers and Search open the shown channels,
// the form's transport and mode buttons drive real sites, decoders and video
// windows, and other programs and a second start drive the view through the
// single-instance socket.

#include "Platform/RuntimeFolder.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/SingleInstance.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "Screenshot.h"
#include "ViewSample.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>

namespace qarn::viewqt {
namespace {

using qarn::playback::test::TestDrives;
using qarn::test::RunUntil;

constexpr int kPlay = 1111;
constexpr int kPause = 1112;
constexpr int kForwardStep = 1115;
constexpr int kGoStart = 1118;
constexpr int kGoEnd = 1119;
constexpr int kOneScreen = 1332;
constexpr int kFourScreens = 1334;
constexpr int kSearch = 1033;
constexpr int kPositionSlider = 1143;


struct PlayingView {
    PlayingView()
        : view(ViewerViewSetup{prompter, qarn::platform::SystemClock(), display,
              qarn::display::NorvatCodecExports(), 4, {}, {}, {}, {}, {}, {}})
    {
        for (int i = 0; i < 8; ++i)
            prompter.entries.push_back({true, "1234", "1234"});
    }

    CTrackLookButton* Button(int id) { return view.Controls().Button(id); }
    PlayState& State() { return view.Engine().State(); }
    int SliderPosition() { return view.Controls().Slider(kPositionSlider)->value(); }

    // Clicks until the view takes the command: presses within a second of
    // the last mode or day-edge command are dropped.
    bool ClickUntil(int id, const std::function<bool()>& taken)
    {
        return RunUntil(
            [&] {
                if (!taken())
                    Button(id)->click();
                return taken();
            },
            5000);
    }

    std::vector<int> VisibleTiles()
    {
        std::vector<int> shown;
        for (int c = 0; c < 4; ++c)
            if (view.VideoWindow(c) && view.VideoWindow(c)->isVisible())
                shown.push_back(c);
        return shown;
    }

    bool TilesShowPictures(const std::vector<int>& channels)
    {
        for (int c : channels)
            if (!view.VideoWindow(c) || !view.VideoWindow(c)->isVisible() || !view.VideoWindow(c)->HasFirstPicture())
                return false;
        return true;
    }

    std::array<QImage, 4> Pictures()
    {
        std::array<QImage, 4> pictures;
        for (int c = 0; c < 4; ++c)
            pictures[static_cast<size_t>(c)] = view.VideoWindow(c)->BackBuffer();
        return pictures;
    }

    bool EveryTileMovedFrom(const std::array<QImage, 4>& before)
    {
        for (int c = 0; c < 4; ++c)
            if (view.VideoWindow(c)->BackBuffer() == before[static_cast<size_t>(c)])
                return false;
        return true;
    }

    bool AnyTileMovedFrom(const std::array<QImage, 4>& before)
    {
        for (int c = 0; c < 4; ++c)
            if (view.VideoWindow(c)->BackBuffer() != before[static_cast<size_t>(c)])
                return true;
        return false;
    }

    // The pickers at 09:00:00 of the sample day, then Search.
    void SearchSampleHour(int hour, int minute)
    {
        view.Controls().DatePicker()->setDate(QDate(2024, 1, 5));
        view.Controls().TimePicker()->setTime(QTime(hour, minute, 0));
        Button(kSearch)->click();
    }

    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    CViewerView view;
};

TEST(ViewCommandsEndToEnd, FormButtonsPlayPauseStepGoEndAndChangeModes)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    PlayingView rig;
    rig.view.show();
    ASSERT_TRUE(RunUntil([&] { return rig.view.Ready(); }, 10000));

    // The pickers and Search open the four shown channels.
    rig.SearchSampleHour(9, 0);
    ASSERT_TRUE(RunUntil([&] { return rig.TilesShowPictures({0, 1, 2, 3}); }, 30000));
    ASSERT_TRUE(RunUntil([&] { return rig.Button(kPlay)->isEnabled(); }, 10000));

    // Play: every tile moves and so does the position slider.
    const int sliderBefore = rig.SliderPosition();
    auto before = rig.Pictures();
    rig.Button(kPlay)->click();
    EXPECT_EQ(rig.State().playMode.load(), kPlayForward);
    EXPECT_TRUE(rig.Button(kPlay)->GetCheck());
    EXPECT_TRUE(RunUntil([&] { return rig.EveryTileMovedFrom(before); }, 30000));
    EXPECT_TRUE(RunUntil([&] { return rig.SliderPosition() > sliderBefore; }, 30000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "form_playing_4_tiles"));

    // Letting the position slider go at 31:05 reopens the tiles at 09:31:05
    // of the hour and plays on.
    CBitmapSliderCtrl* position = rig.view.Controls().Slider(kPositionSlider);
    position->setSliderDown(true);
    position->setValue(31 * 60 + 5);
    position->setSliderDown(false);
    EXPECT_TRUE(RunUntil(
        [&] {
            const QTime shown = rig.view.Controls().TimePicker()->time();
            return shown >= QTime(9, 31, 5) && shown < QTime(9, 31, 30);
        },
        30000));
    EXPECT_EQ(rig.State().playMode.load(), kPlayForward);
    EXPECT_TRUE(RunUntil([&] { return rig.TilesShowPictures({0, 1, 2, 3}); }, 30000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "form_position_slider_let_go_at_31_05"));

    // Pause: paused, the Pause button off and the play mark gone.
    EXPECT_TRUE(RunUntil(
        [&] {
            rig.Button(kPause)->click();
            return rig.State().playMode.load() == kPlayPause;
        },
        5000));
    EXPECT_FALSE(rig.Button(kPause)->isEnabled());
    EXPECT_FALSE(rig.Button(kPlay)->GetCheck());

    // Steps: the first holds every channel, the repeated ones move the
    // channel that lags behind.
    ASSERT_TRUE(rig.ClickUntil(kForwardStep, [&] { return rig.State().playMode.load() == kPlayStepForward; }));
    before = rig.Pictures();
    EXPECT_TRUE(RunUntil(
        [&] {
            rig.Button(kForwardStep)->click();
            return rig.AnyTileMovedFrom(before);
        },
        20000));
    EXPECT_EQ(rig.State().playMode.load(), kPlayStepForward);

    // Go_End: the day's end, the forward buttons off, Go_Start on.
    ASSERT_TRUE(rig.ClickUntil(kGoEnd, [&] { return !rig.Button(kGoEnd)->isEnabled(); }));
    EXPECT_FALSE(rig.Button(kPlay)->isEnabled());
    EXPECT_TRUE(rig.Button(kGoStart)->isEnabled());

    // Modes 1 and 4: the selected channel alone, then the four tiles again.
    ASSERT_TRUE(rig.ClickUntil(kOneScreen, [&] { return rig.VisibleTiles().size() == 1; }));
    EXPECT_EQ(rig.VisibleTiles(), std::vector<int>{0});
    EXPECT_EQ(rig.State().screenMode.load(), 1);
    // The one tile covers the video area (the window adds its border).
    EXPECT_EQ(rig.view.VideoWindow(0)->geometry().topLeft(), QPoint(11, 10));
    EXPECT_GE(rig.view.VideoWindow(0)->width(), 644);
    ASSERT_TRUE(rig.ClickUntil(kFourScreens, [&] { return rig.VisibleTiles().size() == 4; }));
    EXPECT_EQ(rig.State().screenMode.load(), 4);

    // A click on a tile selects its channel; a double-click shows it alone
    // and the next one brings the four tiles back (double-clicks close
    // together are refused, so each is tried until it is taken).
    CVideoWnd* second = rig.view.VideoWindow(1);
    second->OnLeftButtonDown(5, 5);
    second->OnLeftButtonUp(5, 5);
    const auto doubleClickUntil = [&](size_t tiles) {
        return RunUntil(
            [&] {
                if (rig.VisibleTiles().size() != tiles)
                    second->OnDoubleClick();
                return rig.VisibleTiles().size() == tiles;
            },
            5000);
    };
    ASSERT_TRUE(doubleClickUntil(1));
    EXPECT_EQ(rig.VisibleTiles(), std::vector<int>{1});
    EXPECT_TRUE(second->IsActive());
    ASSERT_TRUE(doubleClickUntil(4));
    EXPECT_EQ(rig.State().screenMode.load(), 4);
}

// Eight channels: the 9-tile mode shows them with the ninth site, the
// 1-tile mode the selected channel alone, the 4-tile mode its group.
TEST(ViewCommandsEndToEnd, ModeButtonsLayOutOneFourAndNineTiles)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    CViewerView view(ViewerViewSetup{prompter, qarn::platform::SystemClock(), display,
        qarn::display::NorvatCodecExports(), 8, {}, {}, {}, {}, {}, {}});
    view.show();
    ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
    const auto visible = [&] {
        std::vector<int> shown;
        for (int c = 0; c < 9; ++c)
            if (view.VideoWindow(c) && view.VideoWindow(c)->isVisible())
                shown.push_back(c);
        return shown;
    };
    const auto press = [&](int id, size_t tiles) {
        return RunUntil(
            [&] {
                if (visible().size() != tiles)
                    view.Controls().Button(id)->click();
                return visible().size() == tiles;
            },
            5000);
    };
    ASSERT_TRUE(press(1336, 9));
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(view.Engine().State().screenMode.load(), 9);
    ASSERT_TRUE(press(kOneScreen, 1));
    EXPECT_EQ(visible(), std::vector<int>{0});
    ASSERT_TRUE(press(kFourScreens, 4));
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3}));
}

// Sends one line to the running view the way another program does and
// returns its reply line.
std::string Ask(const std::filesystem::path& socketPath, const std::string& line)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    if (!RunUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000))
        return "no connection";
    socket.write(QByteArray::fromStdString(line));
    QByteArray reply;
    RunUntil(
        [&] {
            reply += socket.readAll();
            return reply.contains('\n');
        },
        5000);
    return reply.trimmed().toStdString();
}

TEST(ViewCommandsEndToEnd, OtherProgramsAndASecondStartDriveTheViewThroughTheSocket)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    std::string error;
    const auto runtime = qarn::platform::RuntimeFolder(&error);
    ASSERT_TRUE(runtime) << error;
    PlayingView rig;
    qarn::shell::MainFrame frame;
    frame.SetView(&rig.view);
    qarn::shell::SingleInstance instance(*runtime, frame);
    ASSERT_EQ(instance.Role(), qarn::shell::InstanceRole::First) << instance.Error();
    frame.show();
    ASSERT_TRUE(RunUntil([&] { return rig.view.Ready(); }, 10000));
    rig.SearchSampleHour(9, 0);
    ASSERT_TRUE(RunUntil([&] { return rig.TilesShowPictures({0, 1, 2, 3}); }, 30000));

    // Transport lines, hexadecimal or decimal, are answered 1.
    const std::filesystem::path socket = instance.SocketPath();
    EXPECT_EQ(Ask(socket, "0x5608 0 0\n"), "1");
    EXPECT_EQ(rig.State().playMode.load(), kPlayForward);
    const auto before = rig.Pictures();
    EXPECT_TRUE(RunUntil([&] { return rig.EveryTileMovedFrom(before); }, 30000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(frame, "socket_playing_4_tiles"));
    EXPECT_TRUE(RunUntil([&] { return Ask(socket, "22030 0 0\n") == "1" && rig.State().playMode.load() == kPlayPause; },
        5000));
    EXPECT_EQ(Ask(socket, "0x5610 5 0\n"), "1");
    EXPECT_EQ(rig.State().speed.load(), 2);
    EXPECT_EQ(rig.view.findChild<QLabel*>("PlaySpeed")->text(), "x   4  ");
    // A speed position beyond the slider is ignored and still answered 1.
    EXPECT_EQ(Ask(socket, "0x5610 7 0\n"), "1");
    EXPECT_EQ(rig.State().speed.load(), 2);
    // Other messages are not taken from other programs.
    EXPECT_EQ(Ask(socket, "0x4c8 0 0\n"), "0");

    // A second start hands over 09:31:00 on channel 3 (inside the sample's
    // second file of the hour): that channel alone, opened at that moment.
    QProcess second;
    second.start(QARN_VIEWER_PROGRAM, {"2024-01-05", "09:31:00", "03"});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(RunUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(RunUntil([&] { return rig.VisibleTiles() == std::vector<int>{2}; }, 5000));
    EXPECT_EQ(rig.State().screenMode.load(), 1);
    EXPECT_TRUE(RunUntil([&] { return rig.TilesShowPictures({2}); }, 30000));
    EXPECT_TRUE(RunUntil(
        [&] {
            const QTime shown = rig.view.Controls().TimePicker()->time();
            return shown >= QTime(9, 31, 0) && shown < QTime(9, 31, 10);
        },
        10000));
    EXPECT_EQ(rig.view.Controls().DatePicker()->date(), QDate(2024, 1, 5));
    EXPECT_TRUE(qarn::test::SaveScreenshot(frame, "hand_off_channel_3_alone"));
    frame.SetView(nullptr);
}

} // namespace
} // namespace qarn::viewqt
