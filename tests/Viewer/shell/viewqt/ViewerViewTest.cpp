// The main view in its form layout and in the default skin: the controls
// built from the template, the start, and a go-to on a generated archive
// that plays four tiles on the master clock through real sites, decoders and
// video windows.

#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "InstalledSkin.h"
#include "Screenshot.h"
#include "ViewSample.h"
#include "tests/support/TestEnvironment.h"
#include "tools/qsfgen/ArchiveGenerator.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qarn::viewqt {
namespace {

using qarn::playback::test::TestDrives;

using qarn::test::DefaultSkin;
using qarn::test::InstalledAt;
using qarn::test::RunUntil;

struct ViewRig {
    explicit ViewRig(int channels, qarn::skinview::MainViewSkinFiles skin = {})
        : view(ViewerViewSetup{.prompter = prompter, .clock = qarn::platform::SystemClock(), .display = display,
              .codec = qarn::display::NorvatCodecExports(), .channelCount = channels, .skin = std::move(skin)})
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

// The form shows the logos of the program folder that exist, at their
// places; the others leave the panel.
TEST(ViewerView, FormShowsTheProgramFoldersLogos)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    const std::filesystem::path program = drives.Host('C') / "program";
    std::filesystem::create_directories(program / "Logo");
    QImage symbol(120, 56, QImage::Format_RGB32);
    symbol.fill(Qt::red);
    ASSERT_TRUE(symbol.save(QString::fromStdString((program / "Logo" / "ViewerSymbol.BMP").string()), "BMP"));
    ViewRig rig(8, {"", "C:\\QarnTech\\Bin\\QarnViewer.exe", InstalledAt(program, false)});
    const QImage shown = rig.view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(671 + 100, 540 + 40), QColor(Qt::red)); // the symbol, at 671, 540
    EXPECT_EQ(shown.pixelColor(658 + 70, 391 + 40), QColor(68, 74, 93)); // the 8-channel front: no file
}

// The form's calendar drops below the date picker from the picker's
// right-hand end, with the recorded days of the picker's month marked; a
// press elsewhere on the picker closes it.
TEST(ViewerView, DatePickerEndOpensTheCalendarOfRecordedDays)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    std::vector<std::string> asked;
    ViewerViewSetup setup{.prompter = prompter, .clock = qarn::platform::SystemClock(), .display = display,
        .codec = qarn::display::NorvatCodecExports(), .channelCount = 4, .languageIndex = 3,
        .recordedDays = [&asked](std::string monthKey) {
            asked.push_back(monthKey.substr(0, 6));
            return int32_t{1 << 4};
        }};
    CViewerView view(std::move(setup));
    view.show();
    QDateEdit* picker = view.Controls().DatePicker();
    picker->setDate(QDate(2024, 1, 20));
    ASSERT_NE(view.CalendarEx(), nullptr);
    const CMonthCalCtrlEx& calendar = view.CalendarEx()->Calendar();
    const auto press = [picker](int x) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, 5), picker->mapToGlobal(QPointF(x, 5)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &event);
    };
    press(picker->width() - 5);
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_EQ(calendar.geometry(), QRect(47, 415, 189, 141));
    EXPECT_EQ(calendar.DayMask(), 1 << 4);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "202401");
    EXPECT_EQ(calendar.selectedDate(), QDate(2024, 1, 20));
    EXPECT_TRUE(qarn::test::SaveScreenshot(view, "form_calendar_open"));
    press(5);
    EXPECT_FALSE(calendar.isVisible());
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

void GenerateSample(const std::filesystem::path& drive)
{
    qarn::test::WriteSample(qarn::test::SmallSamplePlan(drive, 4));
}

// After a go-to of the first hour: each of the four tiles shows a picture,
// and every picture moves on (two screenshots, `<prefix>a` and `<prefix>b`).
void ExpectFourTilesPlay(ViewRig& rig, const QString& prefix)
{
    const auto everyTileShows = [&] {
        for (int c = 0; c < 4; ++c) {
            CVideoWnd* window = rig.view.VideoWindow(c);
            if (!window || !window->isVisible() || !window->HasFirstPicture())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(RunUntil(everyTileShows, 30000));
    // The view starts paused: Search shows the pictures, Play moves them.
    if (rig.view.Engine().State().playMode.load() == kPlayPause) {
        if (rig.view.Skin().Loaded())
            rig.view.Skin().Button("Forward_Play")->click();
        else
            rig.view.Controls().Button(1111)->click();
    }
    std::array<QImage, 4> first;
    for (int c = 0; c < 4; ++c)
        first[static_cast<size_t>(c)] = rig.view.VideoWindow(c)->BackBuffer();
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, prefix + "a"));
    // Channels that ran ahead before their clocks were joined wait for the
    // others: every tile moves within a few seconds of the master clock.
    const auto everyTileMoved = [&] {
        for (int c = 0; c < 4; ++c)
            if (rig.view.VideoWindow(c)->BackBuffer() == first[static_cast<size_t>(c)])
                return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(everyTileMoved, 30000));
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, prefix + "b"));
    // Every channel reported its first picture.
    EXPECT_EQ(rig.view.Engine().Words().openingMask.load(), 0u);
}

void PickFirstHour(CViewerView& view)
{
    view.Controls().DatePicker()->setDate(QDate(2024, 1, 5));
    view.Controls().TimePicker()->setTime(QTime(9, 0, 0));
}

TEST(ViewerView, GoToFirstHourPlaysFourTilesOnTheMasterClock)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(GenerateSample(drives.Host('C')));
    ViewRig rig(4);
    for (int i = 0; i < 4; ++i)
        rig.prompter.entries.push_back({true, "1234", "1234"});
    rig.view.show();
    ASSERT_TRUE(rig.Started());

    PickFirstHour(rig.view);
    static_cast<CTrackLookButton*>(rig.Control(1033))->click();
    ASSERT_NO_FATAL_FAILURE(ExpectFourTilesPlay(rig, "goto_first_hour_4_tiles_"));
    // The tiles of the 4-way layout.
    EXPECT_EQ(rig.view.VideoWindow(0)->geometry().topLeft(), QPoint(11, 10));
    EXPECT_EQ(rig.view.VideoWindow(3)->geometry().topLeft(), QPoint(334, 253));
}

// Each picture is drawn with its own time over it: the texts are formatted
// before the picture is drawn, not afterwards on the user-interface thread
// (the texts drawn then were those of the picture before).
TEST(ViewerView, EachPictureIsDrawnWithItsOwnTime)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(GenerateSample(drives.Host('C')));
    ViewRig rig(4);
    for (int i = 0; i < 4; ++i)
        rig.prompter.entries.push_back({true, "1234", "1234"});
    rig.view.show();
    ASSERT_TRUE(rig.Started());
    PickFirstHour(rig.view);
    static_cast<CTrackLookButton*>(rig.Control(1033))->click();
    const auto everyTileShows = [&] {
        for (int c = 0; c < 4; ++c)
            if (!rig.view.VideoWindow(c)->HasFirstPicture())
                return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(everyTileShows, 30000));
    // The view starts paused: Search shows the pictures, Play moves them.
    if (rig.view.Engine().State().playMode.load() == kPlayPause)
        rig.view.Controls().Button(1111)->click();
    // Every picture drawn while each channel plays on by three seconds
    // (the sample has one picture a second).
    std::array<SlotTime, 4> first{};
    for (int c = 0; c < 4; ++c)
        first[static_cast<size_t>(c)] = rig.view.VideoWindow(c)->LastDrawnTime().picture;
    std::vector<std::string> wrong;
    size_t looked = 0;
    const auto playedOn = [&] {
        bool all = true;
        for (int c = 0; c < 4; ++c) {
            const auto drawn = rig.view.VideoWindow(c)->LastDrawnTime();
            int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
            SplitTimeValue(drawn.picture, hour, minute, second, millisecond, repeated);
            char expected[16];
            std::snprintf(expected, sizeof expected, "%.2d:%.2d:%.2d", hour, minute, second);
            ++looked;
            if (drawn.text != expected && wrong.size() < 8)
                wrong.push_back("channel " + std::to_string(c + 1) + ": " + expected + " drawn as " + drawn.text);
            all = all && drawn.picture != kNoSlotTime && drawn.picture >= first[static_cast<size_t>(c)] + 3000;
        }
        return all;
    };
    ASSERT_TRUE(RunUntil(playedOn, 30000)) << [&] {
        std::string times;
        for (int c = 0; c < 4; ++c)
            times += " " + std::to_string(first[static_cast<size_t>(c)]) + "->" +
                     std::to_string(rig.view.VideoWindow(c)->LastDrawnTime().picture);
        return times;
    }();
    EXPECT_GT(looked, 40u);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

// The sample's recordings start at different moments after 09:00:00 (the
// protected third camera's at 09:00:09, the others' later), and an operator
// takes a few seconds over that camera's password while the others show
// their first pictures. The group must start from the earliest first
// picture: the position shows that moment, not the latest camera's start.
TEST(ViewerView, AfterAGoToTheChannelsStartFromTheEarliestPicture)
{
    struct SlowOperator : enginetest::ScriptedPrompter {
        qarn::platform::PasswordEntry AskPassword(int channel) override
        {
            if (asked == 0)
                RunUntil([] { return false; }, 3000);
            return ScriptedPrompter::AskPassword(channel);
        }
    };
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(GenerateSample(drives.Host('C')));
    SlowOperator prompter;
    for (int i = 0; i < 4; ++i)
        prompter.entries.push_back({true, "1234", "1234"});
    DisplayResources display;
    CViewerView view(ViewerViewSetup{.prompter = prompter, .clock = qarn::platform::SystemClock(),
        .display = display, .codec = qarn::display::NorvatCodecExports(), .channelCount = 4});
    view.show();
    ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
    PickFirstHour(view);
    view.Controls().Button(1033)->click();
    ASSERT_GT(prompter.asked, 0);
    qarn::engine::PlaybackEngine& engine = view.Engine();
    const auto joined = [&] {
        for (int c = 0; c < 4; ++c)
            if (!view.VideoWindow(c)->HasFirstPicture())
                return false;
        return engine.Words().openingMask.load() == 0;
    };
    ASSERT_TRUE(RunUntil(joined, 30000));
    SlotTime earliest = kNoSlotTime;
    SlotTime latest = 0;
    for (int c = 0; c < 4; ++c) {
        earliest = std::min(earliest, engine.Site(c).GetShownTime());
        latest = std::max(latest, engine.Site(c).GetShownTime());
    }
    ASSERT_GT(latest - earliest, 5000u); // the sample's starts lie apart
    int hour = 0, minute = 0, second = 0, millisecond = 0, repeated = 0;
    SplitTimeValue(earliest, hour, minute, second, millisecond, repeated);
    ASSERT_EQ(minute, 0);
    // The position follows the earliest channel (the refresh moves it once a
    // second), not the latest camera's start.
    EXPECT_NEAR(view.Controls().Slider(1143)->value(), second, 2);
}

// With the default skin the view takes the skin's size, its controls and its
// video area; the form stays out of sight. The skin's Search goes to the
// pickers' time as the form's does.
TEST(ViewerView, SkinStartPlaysFourTilesInTheSkinsVideoArea)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(GenerateSample(drives.Host('C')));
    ViewRig rig(4, DefaultSkin());
    ASSERT_TRUE(rig.view.Skin().Loaded()) << rig.view.Skin().Layout().ErrorText();
    for (int i = 0; i < 4; ++i)
        rig.prompter.entries.push_back({true, "1234", "1234"});
    rig.view.show();
    ASSERT_TRUE(rig.Started());
    EXPECT_EQ(rig.view.size(), QSize(1024, 768));
    for (int id : {1033, 1034, 1143})
        EXPECT_FALSE(rig.Control(id)->isVisible()) << id;
    CxSkinButton2* search = rig.view.Skin().Button("Search");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->isVisible() && search->isEnabled());
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "skin-started"));

    PickFirstHour(rig.view);
    search->click();
    ASSERT_NO_FATAL_FAILURE(ExpectFourTilesPlay(rig, "skin-goto_first_hour_4_tiles_"));
    const PixelRect area = rig.view.Skin().Layout().GetMainScreenRect();
    EXPECT_EQ(rig.view.VideoWindow(0)->geometry().topLeft(), QPoint(area.left, area.top));
    const QRect last = rig.view.VideoWindow(3)->geometry();
    EXPECT_LT(last.right(), area.right);
    EXPECT_LT(last.bottom(), area.bottom);
    // The go-to loaded the day into the skin's time line: the 9 o'clock
    // hour of every camera.
    qarn::playback::CVindexSearch* timeLine = rig.view.Skin().TimeLine();
    ASSERT_NE(timeLine, nullptr);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(timeLine->View().Catalogue().Segments(2 * 9, c).empty()) << c;
        // The row is titled with its camera's name, not the bare "1.".
        EXPECT_NE(timeLine->View().Title(c), std::to_string(c + 1) + ".") << c;
    }
    // The skin's calendar waits for its button; there is no form calendar.
    ASSERT_NE(rig.view.SkinCalendar(), nullptr);
    EXPECT_FALSE(rig.view.SkinCalendar()->isVisible());
    EXPECT_EQ(rig.view.CalendarEx(), nullptr);
    // The refresh moves the skin's position slider with what plays.
    CBitmapSliderCtrl* position = rig.view.Skin().Slider("Play_Pos_Slider");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->maximum(), 3599);
    EXPECT_TRUE(RunUntil([&] { return position->value() > 0; }, 10000));

    // The skin's buttons run the view's commands: "Mode01" shows the
    // selected channel alone, "CalendarOnOff" shows the calendar.
    CxSkinButton2* mode1 = rig.view.Skin().Button("Mode01");
    ASSERT_NE(mode1, nullptr);
    mode1->click();
    EXPECT_TRUE(RunUntil([&] { return !rig.view.VideoWindow(1)->isVisible(); }, 5000));
    EXPECT_TRUE(rig.view.VideoWindow(0)->isVisible());
    EXPECT_GT(rig.view.VideoWindow(0)->width(), last.width());
    if (CxSkinButton2* calendar = rig.view.Skin().Button("CalendarOnOff")) {
        calendar->click();
        EXPECT_TRUE(rig.view.SkinCalendar()->isVisible());
    }
    EXPECT_TRUE(qarn::test::SaveScreenshot(rig.view, "skin-mode01"));
}

TEST(ViewerView, ScreenModeIsKeptAtExit)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    qarn::platform::KeyStore profile(qarn::platform::Hive::CurrentUser, drives.Host('C') / "profile.reg");
    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    qarn::view::StartOptions start;
    start.screenMode = 9;
    CViewerView view(ViewerViewSetup{.prompter = prompter, .clock = qarn::platform::SystemClock(), .display = display,
        .codec = qarn::display::NorvatCodecExports(), .channelCount = 16, .start = start, .profile = &profile});
    ASSERT_TRUE(RunUntil([&] { return view.Ready(); }, 10000));
    view.SaveSettings();
    EXPECT_EQ(profile.GetDword(qarn::view::kOptionsKey, "ScreenMode"), 9u);
}

} // namespace
} // namespace qarn::viewqt
