// Root search, day loading, hour selection and the time line over exactly
// the archive that scripts/run makes, with the programs' default settings.

#include "RecordingUi.h"
#include "SampleArchive.h"
#include "SlotTimeAt.h"
#include "Viewer/playback/archive/ArchiveSettings.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/TextLog.h"
#include "Viewer/playback/archive/TimeLineColours.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <gtest/gtest.h>
#include <set>

namespace qarn::playback {
namespace {

using qsfgen::RecordingPlan;
using test::SlotTimeAt;

// Searches only the list of the recording's own channel, so a file listed under another channel
// counts as missing. The pointer leads into the manager's list and is good only until that list is
// rebuilt.
const FileRecord* FindListed(const clsFileManager& manager, const RecordingPlan& recording)
{
    for (const FileRecord& file : manager.Files()->channelFiles[recording.channel]) {
        if (IsSamePath(file.path, test::WindowsPathOf(recording))) {
            return &file;
        }
    }
    return nullptr;
}

// The clock and the ui are declared before the manager, which is given both; members are destroyed
// in reverse order, so they outlive it. cdSearch is set while the fixture is constructed, before
// SetUp maps the drive.
class SampleArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseSampleDrive();
        manager.SetUi(&ui);
        manager.SetClock(clock);
        manager.SetRootFolderName(nullptr);
    }

    const qsfgen::SamplePlan& plan = test::SamplePlanOfRun();
    const int cdSearch = InitialCdSearchFlag();
    // The clock stands at noon on 1 March 2024, so the archive's day, 5 January, is a past day.
    // The fourth date field is the weekday, and 5 is Friday.
    platform::FakeClock clock{platform::FakeClock::SleepMode::Advance, 1000, {2024, 3, 1, 5, 12, 0, 0, 0, false}};
    test::RecordingUi ui;
    clsFileManager manager;
};

TEST_F(SampleArchiveTest, RootsCalendarAndDayLoadFindEveryRecording)
{
    EXPECT_EQ(cdSearch, 0) << "no recorder, and the program does not run from a disc";
    manager.CatalogueAllRoots();
    ASSERT_EQ(manager.days.size(), 1u);
    EXPECT_EQ(manager.days.front().name, "20240105");
    int flags[31] = {};
    // Only a lower bound is checked here, because the count goes by folder and not by date; the
    // flags below are exact.
    EXPECT_GE(manager.MarkRecordedDays(2024, 1, flags, cdSearch, 0), 1);
    for (int d = 1; d <= 31; ++d) {
        EXPECT_EQ(flags[d - 1], d == 5 ? 1 : 0) << d;
    }

    ASSERT_EQ(manager.LoadDay(2024, 1, 5, cdSearch), 1);
    for (const qsfgen::CameraPlan& camera : plan.cameras) {
        // Each channel has an index path of its own: channel 3 gives 2024010503.RSF.
        EXPECT_EQ(manager.Files()->indexPaths[camera.channel], Printf("C:\\QarnTech\\log\\20240105%02d.RSF", camera.channel));
    }
    EXPECT_EQ(manager.Files()->logPath, "C:\\QarnTech\\log\\20240105.LOG");
    for (const RecordingPlan& recording : plan.recordings) {
        const FileRecord* file = FindListed(manager, recording);
        ASSERT_NE(file, nullptr) << qsfgen::RecordingNameOf(recording);
        EXPECT_EQ(file->start, test::StartOf(recording));
        // Slot times are in milliseconds, so a closed recording of 600 seconds ends 600000 after
        // its start. An unclosed one is listed as running to the end of its hour slot.
        const uint32_t end = recording.closed ? test::StartOf(recording) + recording.seconds * 1000u
                                              : EndOfHourSlot(test::StartOf(recording));
        EXPECT_EQ(file->end, end) << qsfgen::RecordingNameOf(recording);
    }
    EXPECT_EQ(manager.ReadFileHeaderTimes(test::WindowsPathOf(plan.recordings.front()), nullptr, nullptr), 1);
}

TEST_F(SampleArchiveTest, HourSelectionAndStepsReachEveryCameraAndHour)
{
    manager.CatalogueAllRoots();
    // Asks for five minutes past the first planned hour.
    platform::LocalTime asked{2024, 1, 5, 5, plan.options.firstHour, 5, 0, 0, false};
    ASSERT_EQ(manager.LoadHourForTime(asked, 0, cdSearch), 1);
    std::set<std::string> seen;
    std::set<int> cameras;
    std::vector<std::string> hours;
    // LoadHourForTime has already loaded the first hour, so the body runs once before any step.
    // The loop ends when no later hour is left.
    do {
        hours.push_back(std::to_string(manager.hour) + (manager.repeated ? "d" : ""));
        for (const RecordingPlan& recording : plan.recordings) {
            // The clock hour alone is not enough: 10 and 10d share it, and a recording belongs to
            // just one of them.
            if (recording.startSecond / 3600 != manager.hour || recording.repeatedHour != (manager.repeated != 0)) {
                continue;
            }
            uint32_t result = 0;
            // Asking one minute after the start means the file has to be found by the span it
            // covers, not by a matching start time.
            const int second = recording.startSecond + 60;
            const std::string path = manager.FindFileForTime(2024, 1, 5, second / 3600, second / 60 % 60, second % 60,
                                                             manager.repeated, recording.channel, &result, 1);
            EXPECT_EQ(result, FM_FOUND) << qsfgen::RecordingNameOf(recording);
            EXPECT_TRUE(IsSamePath(path, test::WindowsPathOf(recording))) << path;
            seen.insert(qsfgen::RecordingNameOf(recording));
            cameras.insert(recording.channel);
        }
    } while (manager.StepToAdjacentHour(1));
    // The repeated hour 10d comes before the plain 10 when stepping forward.
    EXPECT_EQ(hours, (std::vector<std::string>{"9", "10d", "10"}));
    // Names are kept in a set, so equal sizes mean that each planned recording was reached, not
    // merely that enough lookups succeeded.
    EXPECT_EQ(seen.size(), plan.recordings.size());
    EXPECT_EQ(cameras.size(), plan.cameras.size());
    // The one message comes from the last step, which found no further hour.
    EXPECT_EQ(ui.messages, (std::vector<int>{kNoFilesNextHourId}));
}

TEST_F(SampleArchiveTest, TimeLineRowsSegmentsAndSensorMarks)
{
    manager.CatalogueAllRoots();
    // The day has to be loaded before the rows are filled, since the index paths, file lists and
    // log path used below all come from it.
    manager.LoadDay(2024, 1, 5, cdSearch);
    TimeLineCatalogue timeLine;
    timeLine.SetClock(clock);
    timeLine.ResetRows();
    for (int camera = 0; camera < kMaxChannels; ++camera) {
        timeLine.SetIndexPath(manager.Files()->indexPaths[camera]);
        timeLine.LoadIndexFile(&manager.Files()->channelFiles[camera], 0, manager.Files()->indexPaths[camera], camera, cdSearch);
    }
    ASSERT_EQ(timeLine.LoadSensorLog(manager.Files()->logPath), 1);

    for (const RecordingPlan& recording : plan.recordings) {
        // The channel serves as an index here, so the plan must list its cameras in channel order
        // from 0.
        const qsfgen::CameraPlan& camera = plan.cameras[static_cast<size_t>(recording.channel)];
        const uint32_t start = test::StartOf(recording);
        const auto& segments = timeLine.Segments(static_cast<int>(SlotOf(start)), recording.channel);
        const auto first = std::find_if(segments.begin(), segments.end(),
                                        [start](const TimeLineItem& item) { return item.start == start; });
        if (!recording.closed) {
            // An unclosed file of another day ends as the day's list ends it.
            ASSERT_NE(first, segments.end()) << qsfgen::RecordingNameOf(recording);
            const FileList& listed = manager.Files()->channelFiles[static_cast<size_t>(recording.channel)];
            const auto file = std::find_if(listed.begin(), listed.end(),
                                           [start](const FileRecord& entry) { return entry.start == start; });
            ASSERT_NE(file, listed.end()) << qsfgen::RecordingNameOf(recording);
            EXPECT_EQ(SegmentEndTime(*first), file->end) << qsfgen::RecordingNameOf(recording);
            EXPECT_GT(file->end, file->start) << qsfgen::RecordingNameOf(recording);
            continue;
        }
        ASSERT_NE(first, segments.end()) << qsfgen::RecordingNameOf(recording);
        const int expectedKind = camera.protectedFiles ? kSegmentProtected : kSegmentNormal;
        EXPECT_EQ(first->kind, expectedKind);
        EXPECT_EQ(SegmentColour(*first, kDefaultTimeLineColours),
                  camera.protectedFiles ? ColourOf(0, 0, 0) : ColourOf(230, 100, 210));
        // Motion cuts a recording into three segments: before, during and after. The last is
        // therefore two places after the first. Protected files show no motion and stay in one
        // piece.
        const bool motionShown = recording.motionFrom >= 0 && !camera.protectedFiles;
        const auto last = first + (motionShown ? 2 : 0);
        // The range is asserted before last is dereferenced below.
        ASSERT_LT(last - segments.begin(), static_cast<long>(segments.size()));
        if (motionShown) {
            EXPECT_EQ((first + 1)->kind, kSegmentMotion);
            // motionFrom counts seconds from the recording's start, so 120 puts the motion segment
            // 120000 milliseconds after it.
            EXPECT_EQ((first + 1)->start, start + recording.motionFrom * 1000u);
        }
        const uint32_t endSecond = static_cast<uint32_t>(recording.startSecond + recording.seconds);
        // Segments end on whole minutes, at second 59 of the minute in which the recording stops:
        // 600 seconds from 9:00:00 stop at 9:10:00 and show an end of 9:10:59.
        EXPECT_EQ(SegmentEndTime(*last), SlotTimeAt(static_cast<int>(endSecond / 3600), endSecond / 60 % 60, 59, 0,
                                                     recording.repeatedHour))
            << qsfgen::RecordingNameOf(recording);
        for (int at : recording.sensorAt) {
            const uint32_t mark = start + static_cast<uint32_t>(at) * 1000u;
            const auto& marks = timeLine.SensorMarks(recording.channel);
            EXPECT_NE(std::find(marks.begin(), marks.end(), mark), marks.end()) << "log sensor mark";
        }
    }
    // Each hour owns two slots, so 21 belongs to hour 10, which has recordings in both passes, and
    // 19 to hour 9, which has them in one.
    EXPECT_EQ(timeLine.Slot(2 * 10 + 1).repeated, 1);
    EXPECT_EQ(timeLine.Slot(2 * 9 + 1).repeated, 0);
}

TEST_F(SampleArchiveTest, DayLogReadsWithTheConfiguredKey)
{
    CTextLog log;
    ASSERT_EQ(log.Open("C:\\QarnTech\\log", "20240105.LOG"), 1) << log.LastError();
    log.SetScramble(1, nullptr);
    char line[260];
    size_t lines = 0;
    size_t sensors = 0;
    while (log.ReadLine(line, sizeof line, 1)) {
        ++lines;
        // A line opens with its date and a dash, eleven characters in all.
        EXPECT_EQ(std::string(line).substr(0, 11), "2024/01/05-") << line;
        sensors += std::string(line).find("LOG_SENSOR_ON") != std::string::npos ? 1 : 0;
    }
    size_t planned = 0;
    for (const RecordingPlan& recording : plan.recordings) {
        planned += recording.sensorAt.size();
    }
    EXPECT_EQ(sensors, planned);
    // Besides the sensor lines the log holds one line for each recording: three recordings with
    // two sensor marks between them make five lines.
    EXPECT_EQ(lines, planned + plan.recordings.size());
}

} // namespace
} // namespace qarn::playback
