// Zoom, panorama, the time navigation, the date lists and the volume end to
// end, headless, in the default skin on a generated two-hour archive: the
// skin's buttons, sliders and time line drive real sites, decoders and video
// windows.

#include "Platform/Messages.h"
#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/shell/viewqt/ViewerViewCommands.h"
#include "Viewer/shell/viewqt/ViewerViewNavigation.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinButton.h"
#include "Viewer/skin/qt/TrackLookButton.h"
#include "InstalledSkin.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "Screenshot.h"
#include "ViewSample.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace qarn::viewqt {
namespace {

using qarn::playback::test::TestDrives;
using qarn::test::RunUntil;

// Four cameras recording from 09:00 to 11:00 of 5 January 2024, two files
// of ten minutes an hour, from :00 and from :30.
void WriteTwoHours(const std::filesystem::path& drive)
{
    qsfgen::SamplePlan plan = qarn::test::SmallSamplePlan(drive, 4);
    plan.options.hours = 2;
    plan.options.minutesPerFile = 10;
    plan = qsfgen::PlanSample(plan.options);
    qarn::test::WriteSample(plan);
}

// The view in the default skin, or in the form without one.
struct NavigationRig {
    explicit NavigationRig(qarn::skinview::MainViewSkinFiles skin = qarn::test::DefaultSkin())
        : view(ViewerViewSetup{.prompter = prompter, .clock = qarn::platform::SystemClock(), .display = display,
              .codec = qarn::display::NorvatCodecExports(), .channelCount = 4, .skin = std::move(skin)})
    {
        for (int i = 0; i < 8; ++i)
            prompter.entries.push_back({true, "1234", "1234"});
    }

    CxSkinButton2* Button(const char* name) { return view.Skin().Button(name); }
    std::string SkinText(const char* name)
    {
        if (const SkinDialog* dialog = view.Skin().Layout().DialogOf(&view))
            for (const SkinTextOut& text : dialog->texts)
                if (text.Name() == name)
                    return text.text;
        return {};
    }
    PlayState& State() { return view.Engine().State(); }
    QTime Shown() { return view.Controls().TimePicker()->time(); }

    // Every tile shows a picture and the view has taken its channel's report
    // of it: until then the channel is not open to the view, which hands the
    // wheel only to an open channel (under load the report can come seconds
    // after the picture).
    bool TilesShowPictures()
    {
        for (int c = 0; c < 4; ++c)
            if (!view.VideoWindow(c)->isVisible() || !view.VideoWindow(c)->HasFirstPicture()
                || !view.Engine().Site(c).IsOpen())
                return false;
        return true;
    }

    // Started, then the pickers' moment searched and paused there.
    void StartPausedAt(int hour, int minute)
    {
        view.show();
        const bool skin = view.Skin().Loaded();
        ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
        view.Controls().DatePicker()->setDate(QDate(2024, 1, 5));
        view.Controls().TimePicker()->setTime(QTime(hour, minute, 0));
        if (skin)
            Button("Search")->click();
        else
            view.Controls().Button(1033)->click();
        ASSERT_TRUE(RunUntil([&] { return TilesShowPictures(); }, 30000));
        ASSERT_TRUE(RunUntil(
            [&] {
                if (skin)
                    Button("Pause")->click();
                else
                    view.Controls().Button(1112)->click();
                return State().playMode.load() == kPlayPause;
            },
            5000));
    }

    // The mouse pressed and let go on a button, as the operator clicks it
    // (an auto-repeating button reports a repeat, then a release).
    void PressAndRelease(const char* name)
    {
        CxSkinButton2* button = Button(name);
        const QPointF centre(button->width() / 2.0, button->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
    }

    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    CViewerView view;
};

TEST(ViewNavigationEndToEnd, SkinZoomWheelAndPanorama)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(WriteTwoHours(drives.Host('C')));
    NavigationRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartPausedAt(9, 0));

    // Zoom on: the wheel over the selected tile zooms into its picture.
    rig.PressAndRelease("Zoom");
    EXPECT_EQ(rig.display.zoomTool.load(), 1);
    EXPECT_TRUE(rig.Button("Zoom")->GetCheck());
    // (A wheel turned over a tile reaches the view, as the tile leaves it
    // alone; a test's event is not passed on, so it goes to the view.) The
    // window stands away from the screen's corner, where its own coordinates
    // and the screen's differ.
    const QPoint away(300, 200);
    rig.view.move(away);
    ASSERT_TRUE(RunUntil([&] { return rig.view.mapToGlobal(QPoint(0, 0)).x() >= away.x(); }, 5000));
    CVideoWnd* tile = rig.view.VideoWindow(0);
    // A new event for every turn: Qt may change a delivered event's points.
    const auto turnWheel = [&] {
        const QPointF centre = tile->geometry().center();
        QWheelEvent wheel(centre, rig.view.mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&rig.view, &wheel);
    };
    turnWheel();
    EXPECT_TRUE(RunUntil([&] { return tile->PendingParams().zoomLevel > 0; }, 5000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "skin_zoom_wheel_on_first_tile"));
    // Zoom off: the wheel no longer reaches the tile.
    rig.PressAndRelease("Zoom");
    EXPECT_EQ(rig.display.zoomTool.load(), 0);
    EXPECT_FALSE(rig.Button("Zoom")->GetCheck());
    const int level = tile->PendingParams().zoomLevel;
    turnWheel();
    EXPECT_EQ(tile->PendingParams().zoomLevel, level);

    // Panorama on, then zoom on ends it; zoom off again.
    rig.PressAndRelease("Panorama");
    EXPECT_EQ(rig.State().panorama.load(), 1);
    EXPECT_TRUE(rig.Button("Panorama")->GetCheck());
    rig.PressAndRelease("Zoom");
    EXPECT_EQ(rig.State().panorama.load(), 0);
    EXPECT_FALSE(rig.Button("Panorama")->GetCheck());
    EXPECT_EQ(rig.display.zoomTool.load(), 1);
    rig.PressAndRelease("Zoom");
    EXPECT_EQ(rig.display.zoomTool.load(), 0);

    // The sites whose decoder buffers a change of direction empties are those
    // the layout shows: four, then the selected channel alone.
    const auto flagged = [&] {
        std::vector<int> sites;
        for (int c = 0; c < 4; ++c)
            if (rig.view.Engine().Site(c).ChannelFlag())
                sites.push_back(c);
        return sites;
    };
    EXPECT_EQ(flagged(), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_TRUE(RunUntil(
        [&] {
            if (rig.State().screenMode.load() != 1)
                rig.Button("Mode01")->click();
            return rig.State().screenMode.load() == 1;
        },
        5000));
    EXPECT_EQ(flagged(), std::vector<int>{0});
}

TEST(ViewNavigationEndToEnd, SkinHoursTimeLineAndCalendarButtonsMoveThePictures)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(WriteTwoHours(drives.Host('C')));
    NavigationRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartPausedAt(9, 20));
    const auto reachedHour = [&](int hour) {
        return RunUntil([&] { return rig.Shown().hour() == hour && rig.TilesShowPictures(); }, 30000);
    };

    // The next recorded hour opens at its start; the previous one goes back.
    rig.Button("Next_Time")->click();
    ASSERT_TRUE(reachedHour(10)) << rig.Shown().toString().toStdString();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "skin_next_hour_at_10"));
    ASSERT_TRUE(RunUntil(
        [&] {
            if (rig.Shown().hour() != 9)
                rig.Button("Previous_Time")->click();
            return rig.Shown().hour() == 9;
        },
        30000));
    EXPECT_TRUE(RunUntil([&] { return rig.TilesShowPictures(); }, 30000));

    // A click into the time line, a little after its play line, goes to the
    // time under it.
    qarn::playback::CVindexSearch* timeLine = rig.view.Skin().TimeLine();
    ASSERT_NE(timeLine, nullptr);
    const std::optional<int> line = timeLine->View().PlaceLine();
    ASSERT_TRUE(line);
    timeLine->View().LeftButtonUp(*line + 2, timeLine->View().GridRect().top + 2);
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(timeLine->View().Position(), hour, minute, second, millisecond, repeated);
    const QTime clicked(hour, minute, second);
    ASSERT_TRUE(hour == 9 || hour == 10) << hour;
    EXPECT_TRUE(RunUntil([&] { return std::abs(rig.Shown().secsTo(clicked)) <= 5 && rig.TilesShowPictures(); }, 30000))
        << rig.Shown().toString().toStdString() << " for " << clicked.toString().toStdString();
    EXPECT_EQ(rig.SkinText("Calendar_Hour"), QString::asprintf("%02d", hour).toStdString());

    // The calendar's hour button: up one hour at the calendar's minute.
    rig.PressAndRelease(hour == 9 ? "Calendar_Hour_Up" : "Calendar_Hour_Down");
    const int other = hour == 9 ? 10 : 9;
    EXPECT_TRUE(RunUntil([&] { return rig.Shown().hour() == other && std::abs(rig.Shown().minute() - minute) <= 1; },
        30000))
        << rig.Shown().toString().toStdString();
    EXPECT_EQ(rig.SkinText("Calendar_Hour"), QString::asprintf("%02d", other).toStdString());
    // The minute button: one minute down, in the same hour.
    rig.PressAndRelease("Calendar_Min_Down");
    const int wanted = std::max(minute - 1, 0);
    EXPECT_TRUE(RunUntil([&] { return rig.Shown().hour() == other && rig.Shown().minute() == wanted; }, 30000))
        << rig.Shown().toString().toStdString();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "skin_calendar_buttons_after_time_line_click"));

    // The sensor-event list's click goes to its time of the shown day.
    SlotTime event = 0;
    ComposeTimeMs(10, 31, 0, 0, 0, event);
    EXPECT_EQ(rig.view.Commands().Dispatch(qarn::platform::WM_GOTO_EVENT_TIME, 0, static_cast<intptr_t>(event)), 0);
    EXPECT_TRUE(RunUntil(
        [&] { return rig.Shown() >= QTime(10, 31, 0) && rig.Shown() < QTime(10, 31, 10) && rig.TilesShowPictures(); },
        30000))
        << rig.Shown().toString().toStdString();
    // The reopen request with 1 goes to the present moment: today, where the
    // sample has nothing.
    EXPECT_EQ(rig.view.Commands().Dispatch(qarn::platform::WM_VIEW_REOPEN, 1, 0), 0);
    EXPECT_EQ(rig.view.Controls().DatePicker()->date(), QDate::currentDate());
}

TEST(ViewNavigationEndToEnd, ListsShowTheArchivesDaysAndTheVolumeReachesTheSelectedSite)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(WriteTwoHours(drives.Host('C')));
    // Two more recorded days, one in another month.
    std::filesystem::create_directories(drives.Host('C') / "QarnTech" / "Qarn" / "20240112");
    std::filesystem::create_directories(drives.Host('C') / "QarnTech" / "Qarn" / "20240303");
    NavigationRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartPausedAt(9, 0));

    ViewerViewNavigation& navigation = rig.view.Commands().Navigation();
    const auto texts = [&](int id) {
        std::vector<std::string> shown;
        QComboBox* list = navigation.List(id);
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->itemText(i).toStdString());
        return shown;
    };
    EXPECT_TRUE(RunUntil([&] { return texts(1381).size() == 2; }, 10000));
    EXPECT_EQ(texts(1379), std::vector<std::string>{"2024"});
    EXPECT_EQ(texts(1380), (std::vector<std::string>{"01", "03"}));
    EXPECT_EQ(texts(1381), (std::vector<std::string>{"05", "12"}));
    EXPECT_EQ(texts(1383), (std::vector<std::string>{"09", "10"}));
    EXPECT_EQ(navigation.List(1381)->currentText(), "05");
    // Choosing March lists its day.
    QComboBox* months = navigation.List(1380);
    months->setCurrentIndex(1);
    emit months->activated(1);
    EXPECT_EQ(texts(1381), std::vector<std::string>{"03"});
    // Choosing an hour goes to its start.
    QComboBox* hours = navigation.List(1383);
    months->setCurrentIndex(0);
    emit months->activated(0);
    hours->setCurrentIndex(1);
    emit hours->activated(1);
    EXPECT_TRUE(RunUntil([&] { return rig.Shown().hour() == 10 && rig.TilesShowPictures(); }, 30000));

    // The volume slider gives the selected channel's sound its level; the
    // mute buttons silence it and give the level back.
    qarn::engine::CClientSite& selected = rig.view.Engine().Site(0);
    CBitmapSliderCtrl* volume = rig.view.Skin().Slider("Volume_Slider");
    ASSERT_NE(volume, nullptr);
    volume->setSliderDown(true);
    volume->setSliderPosition(4);
    volume->setSliderDown(false);
    EXPECT_EQ(rig.State().nVolume.load(), 4000);
    EXPECT_EQ(selected.AudioVolume(), 4000);
    rig.Button("MuteOn")->click();
    EXPECT_EQ(rig.State().nVolume.load(), -1);
    EXPECT_EQ(selected.AudioVolume(), -1);
    CxSkinButton2* muteOff = rig.Button("MuteOff");
    rig.Button(muteOff ? "MuteOff" : "MuteOn")->click();
    EXPECT_EQ(rig.State().nVolume.load(), 4000);
    EXPECT_EQ(selected.AudioVolume(), 4000);
}

// The form's zoom, panorama and next-hour buttons reach the same commands.
TEST(ViewNavigationEndToEnd, FormZoomPanoramaAndNextHourButtons)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(WriteTwoHours(drives.Host('C')));
    NavigationRig rig(qarn::skinview::MainViewSkinFiles{});
    ASSERT_NO_FATAL_FAILURE(rig.StartPausedAt(9, 0));
    ASSERT_FALSE(rig.view.Skin().Loaded());
    CTrackLookButton* zoom = rig.view.Controls().Button(1103);
    CTrackLookButton* panorama = rig.view.Controls().Button(1346);
    ASSERT_TRUE(zoom && panorama);

    zoom->click();
    EXPECT_EQ(rig.display.zoomTool.load(), 1);
    EXPECT_TRUE(zoom->GetCheck());
    panorama->click();
    EXPECT_EQ(rig.State().panorama.load(), 1);
    EXPECT_EQ(rig.display.zoomTool.load(), 0);
    EXPECT_FALSE(zoom->GetCheck());
    EXPECT_TRUE(panorama->GetCheck());
    panorama->click();
    EXPECT_EQ(rig.State().panorama.load(), 0);

    rig.view.Controls().Button(1121)->click();
    EXPECT_TRUE(RunUntil([&] { return rig.Shown().hour() == 10 && rig.TilesShowPictures(); }, 30000))
        << rig.Shown().toString().toStdString();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "form_next_hour_at_10"));
}

} // namespace
} // namespace qarn::viewqt
