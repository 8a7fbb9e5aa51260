/*
 * Runs the loading of one day into a time line, from the file lists and sensor log to the rebuilt
 * images. The view first gets a segment and a channel name of an earlier day, so the test also
 * shows that both are cleared. The user interface is replaced by a recorder that keeps its calls
 * in order, and the canvas counts its builds.
 */
#include "ArchiveTestFiles.h"
#include "SlotTimeAt.h"
#include "TimeLineFakes.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/windows/TimeLineDayLoad.h"

#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

using test::SlotTimeAt;

// Writes each call as text into one list, so that order and content are compared together. An
// unexpected message would show up there and fail the comparison.
class RecordingUi final : public ArchiveUi {
public:
    void ShowMessage(int id, const std::string&) override { calls.push_back("message " + std::to_string(id)); }
    void ShowProgress() override { calls.push_back("show"); }
    void SetProgress(int percent) override { calls.push_back(std::to_string(percent)); }
    void HideProgress() override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

TEST(TimeLineDayLoad, LoadsEveryChannelUnderProgressThenTheLogAndRebuilds)
{
    test::TestDrives drives{{{'C', 3}}};
    const std::string logPath = "C:\\QarnTech\\log\\20240105.LOG";
    // The sensor line names cameras A and C, so marks are expected on 0 and 2. The record start
    // for B must leave camera 1 without any.
    test::WriteDayLog(drives.HostOf(logPath),
        {"2024/01/05-10:20:30\t004\t(002)\t[AC:LOG_SENSOR_ON]", "2024/01/05-11:00:00\t001\t[B:LOG_RECORD_START]"},
        kDefaultLogFileKey);

    test::FakeCanvas canvas;
    TimeLineView view;
    view.SetCanvas(&canvas);
    view.Create(4, 4, 20, 40, false);
    view.SetLayout(521, 122);
    // Lands in slot 2, the plain hour 1, on camera 3, which gets no files from the new day.
    view.Catalogue().AddFileList({{"C:\\old.qsf", SlotTimeAt(1, 0, 0, 0, 0), SlotTimeAt(1, 10, 0, 0, 0)}}, 3);
    view.SetChannelName(1, "Till");

    LoadedFiles files;
    files.channelFiles[0] = {{"C:\\QarnTech\\Qarn\\20240105\\10000000.qsf", SlotTimeAt(10, 0, 0, 0, 0),
        SlotTimeAt(10, 40, 0, 0, 0)}};
    files.channelFiles[2] = {{"C:\\QarnTech\\Qarn\\20240105\\POS_103000_1.XML", SlotTimeAt(10, 30, 0, 0, 0),
        SlotTimeAt(10, 35, 0, 0, 0)}};
    files.logPath = logPath;
    RecordingUi ui;
    LoadDayIntoTimeLine(view, files, 0, ui);

    // Progress rises by a quarter for each of the four channels, those without files included.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"show", "25", "50", "75", "100", "hide"}));
    const TimeLineCatalogue& catalogue = view.Catalogue();
    EXPECT_EQ(catalogue.Segments(20, 0).size(), 1u);
    ASSERT_EQ(catalogue.Segments(20, 2).size(), 1u);
    // The segment came from an XML file, which the catalogue has to flag.
    EXPECT_EQ(catalogue.Segments(20, 2)[0].hasXml, 1);
    EXPECT_TRUE(catalogue.Segments(2, 3).empty()) << "the previous day is gone";
    EXPECT_EQ(catalogue.SensorMarks(0), (std::vector<uint32_t>{SlotTimeAt(10, 20, 30, 0, 0)}));
    EXPECT_EQ(catalogue.SensorMarks(2), (std::vector<uint32_t>{SlotTimeAt(10, 20, 30, 0, 0)}));
    EXPECT_TRUE(catalogue.SensorMarks(1).empty());
    EXPECT_EQ(view.Title(1), "2.");
    // Creating the view and setting its layout build nothing, so the one build belongs to the
    // load.
    EXPECT_EQ(canvas.builds, 1);
}

} // namespace
} // namespace qarn::playback
