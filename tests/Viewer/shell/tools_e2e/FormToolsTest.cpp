// The view's Tools in the form layout, end to end: the sensor-event list's
// Locate, the image-adjust dialog's place, the option sheet's OK and Cancel,
// and Power's cleaning of the temporary folders.

#include "ToolsRig.h"

namespace qarn::viewqt::test {
namespace {

// The sensor-event list of the sample day: Locate stops the channels and
// hands the event's moment to the view.
TEST(ToolsEndToEnd, SensorEventListOfTheShownDayLocatesAnEvent)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    qarn::playback::test::WriteDayLog(drives.Host('C') / "QarnTech" / "log" / "20240105.LOG",
        {"2024/01/05-09:00:30\t004\t(000)\t[A:LOG_SENSOR_ON]", "2024/01/05-09:01:10\t004\t(003)\t[A:LOG_SENSOR_ON]"},
        qarn::playback::kDefaultLogFileKey);
    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    int rows = -1;
    QString caption;
    rig.view.Controls().Button(kPause)->click();
    CTrackLookButton* searchEvent = rig.view.Controls().Button(kSearchEvent);
    ASSERT_TRUE(RunUntil([&] { return searchEvent->isEnabled(); }, 5000));
    // Only now: the wait above runs the event loop, which would fire it before the list opens.
    QTimer::singleShot(0, [&] {
        auto* list = dynamic_cast<qarn::playback::clsSensorEvent*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        rows = list->List().topLevelItemCount();
        caption = list->windowTitle();
        if (rows > 0) {
            list->List().setCurrentItem(list->List().topLevelItem(0));
            list->LocateButton().click();
        }
        EXPECT_TRUE(qarn::test::SaveScreenshot(*list, "sensor_event_list"));
        list->CloseButton().click();
    });
    searchEvent->click();
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(caption.contains("05/01/2024")) << caption.toStdString();
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(rig.view.Engine().Site(c).IsOpen()) << c;
    EXPECT_EQ(rig.view.Controls().DatePicker()->date(), QDate(2024, 1, 5));
}

// Without a place of the skin's the image-adjust dialog sits at the lower
// right of the form, each time it is opened again.
TEST(ToolsEndToEnd, FormImageAdjustSitsAtTheFormsLowerRightEachTime)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CTrackLookButton* imageAdjust = rig.view.Controls().Button(kImageAdjust);
    ASSERT_TRUE(RunUntil([&] { return imageAdjust->isEnabled(); }, 5000));
    for (int opened = 1; opened <= 2; ++opened) {
        imageAdjust->click();
        clsImageFilterDlg* adjust = ImageAdjustDialog(rig.view);
        ASSERT_NE(adjust, nullptr);
        ASSERT_TRUE(adjust->isVisible()) << opened;
        EXPECT_EQ(adjust->pos(), rig.view.mapToGlobal(QPoint(800 - adjust->width(), 600 - adjust->height())))
            << opened;
        adjust->close();
    }
}

// The form's option sheet: OK keeps the volume it set for the next start;
// Cancel gives back the volume there was.
TEST(ToolsEndToEnd, OptionSheetOkKeepsTheVolumeCancelRestoresIt)
{
    TestDrives drives({{'C', 3}}, "C:\\QarnTech\\Bin");
    ToolsRig rig({});
    rig.view.show();
    ASSERT_TRUE(RunUntil([&] { return rig.view.Ready(); }, 10000));
    PlayState& state = rig.view.Engine().State();
    const auto runSheet = [&](bool ok, bool photograph) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<qarn::shell::OptionSheetDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            seen = true;
            sheet->Tabs()->setCurrentWidget(sheet->VolumeSlider()->parentWidget());
            sheet->VolumeSlider()->triggerAction(QAbstractSlider::SliderPageStepSub);
            if (photograph) {
                EXPECT_TRUE(qarn::test::SaveScreenshot(*sheet, "option_sheet_volume"));
            }
            (ok ? sheet->OkButton() : sheet->CancelButton())->click();
        });
        rig.view.Controls().Button(kOption)->click();
        EXPECT_TRUE(seen);
    };
    const auto stored = [](const char* name) {
        std::string text;
        CRegistry(qarn::platform::Hive::CurrentUser).ReadString("Software\\QarnTech\\Qarn\\Filter", name, &text);
        return text;
    };

    ASSERT_EQ(state.nVolume.load(), 10000);
    runSheet(true, true);
    EXPECT_EQ(state.nVolume.load(), 9000);
    EXPECT_EQ(stored("ChangeVolume"), "9000");
    EXPECT_EQ(stored("CheckChangeVolume"), "1");

    runSheet(false, false);
    EXPECT_EQ(state.nVolume.load(), 9000);
    EXPECT_EQ(stored("ChangeVolume"), "9000");
}

// Power cleans the files of the temporary folders (not their sub-folders,
// not what their links point at), stops the channels and closes once; a
// second Power and the window's close only clean again.
TEST(ToolsEndToEnd, PowerCleansTemporaryFoldersStopsAndClosesOnce)
{
    TestDrives drives({{'C', 3}, {'D', 3}}, "C:\\QarnTech\\Bin");
    ASSERT_NO_FATAL_FAILURE(qarn::test::WriteSample(qarn::test::SmallSamplePlan(drives.Host('C'), 4)));
    const fs::path vtemp = drives.Host('D') / "VTemp";
    const fs::path tempDir = drives.Host('C') / "TempDir";
    const fs::path outside = qarn::test::MakeTempFolder("outside") / "kept.txt";
    fs::create_directories(vtemp / "sub");
    fs::create_directories(tempDir);
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "clip.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "sub" / "inner.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(tempDir / "part.tmp", "x"));
    ASSERT_TRUE(qarn::test::WriteFile(outside, "x"));
    fs::create_symlink(outside, vtemp / "link.tmp");

    ToolsRig rig({});
    ASSERT_NO_FATAL_FAILURE(rig.PlayFirstHour());
    CTrackLookButton* power = rig.view.Controls().Button(kPower);
    ASSERT_TRUE(RunUntil([&] { return power->isEnabled(); }, 5000));
    power->click();
    EXPECT_FALSE(fs::exists(vtemp / "clip.tmp"));
    EXPECT_TRUE(fs::exists(vtemp / "sub" / "inner.tmp"));
    EXPECT_TRUE(fs::is_symlink(vtemp / "link.tmp"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(tempDir));
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(rig.view.Engine().Site(c).IsOpen()) << c;
    EXPECT_TRUE(RunUntil([&] { return rig.closes == 1; }, 5000));

    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "again.tmp", "x"));
    power->click();
    EXPECT_FALSE(fs::exists(vtemp / "again.tmp"));
    ASSERT_TRUE(qarn::test::WriteFile(vtemp / "closing.tmp", "x"));
    rig.view.StopAllChannels();
    EXPECT_FALSE(fs::exists(vtemp / "closing.tmp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.closes, 1);
}

} // namespace
} // namespace qarn::viewqt::test
