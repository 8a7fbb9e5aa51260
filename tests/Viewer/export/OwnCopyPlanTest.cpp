/*
 * Checks the planning side of an own-format copy: the span offered first, the text entries made
 * from spans, the choice between whole recordings and cuts, the names and destinations of the
 * copies, and the ordering and removal of staged files. Rules that work on strings and times alone
 * are checked with tables whose rows hold input, expected result and often a label printed on
 * failure. Rules that look at drives run on temporary folders posing as A:, C: and E:. The entry
 * text links the steps, as it is listed, compared for duplicates and parsed back into camera and
 * span.
 */
#include "Viewer/export/OwnCopyPlan.h"
#include "Viewer/export/OwnCopyRun.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

// Gives a time of day without a date, so spans over midnight have a start that is larger than
// their end. A repeated value of 1 stands for the second pass through an hour that the clock runs
// twice, which keeps 02:30 of both passes apart.
SlotTime At(int hour, int minute, int repeated = 0)
{
    SlotTime t = 0;
    ComposeTimeMs(hour, minute, 0, 0, repeated, t);
    return t;
}

// A view close to the current time gets the half hour that ends there, as later pictures do not
// exist yet; an older view gets the half hour that starts there. Seconds decide only between the
// two and never reach the span.
TEST(OwnCopyDefaultSpan, StartsWholeAndEndsHalfAnHourLater)
{
    struct Case {
        const char* what;
        CopyDateTime view;
        int viewSecond;
        CopyDateTime now;
        int nowSecond;
        CopySpan span;
    };
    // Nearness is judged on the hhmmss digits: 10:45:10 against 10:45:59 is 49 apart and near,
    // while 10:20:00 against 10:21:00 is 100 apart and old. At 00:10 the near rule would reach
    // back into the previous day, so the span runs forward to 00:40 instead. The old rows also
    // carry the extra half hour over midnight, a year's end and a leap day.
    const Case cases[] = {
        {"near now, 10:20", {2024, 1, 5, 10, 20}, 0, {2024, 1, 5, 10, 20}, 30,
         {{2024, 1, 5, 9, 50}, {2024, 1, 5, 10, 20}}},
        {"near now, 10:30 stays whole", {2024, 1, 5, 10, 30}, 0, {2024, 1, 5, 10, 30}, 0,
         {{2024, 1, 5, 10, 0}, {2024, 1, 5, 10, 30}}},
        {"near now, 10:45", {2024, 1, 5, 10, 45}, 10, {2024, 1, 5, 10, 45}, 59,
         {{2024, 1, 5, 10, 15}, {2024, 1, 5, 10, 45}}},
        {"near now, 00:10", {2024, 1, 5, 0, 10}, 0, {2024, 1, 5, 0, 10}, 0,
         {{2024, 1, 5, 0, 10}, {2024, 1, 5, 0, 40}}},
        {"an hour old, 23:45", {2024, 1, 5, 23, 45}, 0, {2024, 1, 6, 0, 45}, 0,
         {{2024, 1, 5, 23, 45}, {2024, 1, 6, 0, 15}}},
        {"old the same day", {2024, 1, 5, 10, 20}, 0, {2024, 1, 5, 12, 0}, 0,
         {{2024, 1, 5, 10, 20}, {2024, 1, 5, 10, 50}}},
        {"100 apart counts as old", {2024, 1, 5, 10, 20}, 0, {2024, 1, 5, 10, 21}, 0,
         {{2024, 1, 5, 10, 20}, {2024, 1, 5, 10, 50}}},
        {"past the year's end", {2024, 12, 31, 23, 50}, 0, {2025, 1, 2, 8, 0}, 0,
         {{2024, 12, 31, 23, 50}, {2025, 1, 1, 0, 20}}},
        {"leap day", {2024, 2, 28, 23, 40}, 0, {2024, 3, 1, 1, 0}, 0, {{2024, 2, 28, 23, 40}, {2024, 2, 29, 0, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultCopySpan(c.view, c.viewSecond, c.now, c.nowSecond), c.span) << c.what;
}

TEST(OwnCopyPeriods, EntryAndListLineDescribeTheSameSpan)
{
    const CopySpan span{{2024, 1, 5, 10, 0}, {2024, 1, 5, 11, 0}};
    EXPECT_EQ(PeriodEntry(0, span), "Camera 00: 01/05/2024 10:00 - 01/05/2024 11:00");
    EXPECT_EQ(PeriodEntry(12, span), "Camera 12: 01/05/2024 10:00 - 01/05/2024 11:00");
    EXPECT_EQ(PeriodListLine("Lobby", span), "Lobby: 01/05/2024 10:00 - 01/05/2024 11:00");

    // The entry is the only form in which a chosen period is kept, so parsing must give back
    // exactly the camera and span that were written. A change to the format has to be made on both
    // sides.
    const auto parsed = ParseEntry(PeriodEntry(12, span));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->camera, 12);
    EXPECT_EQ(parsed->span, span);
    // Parsing takes the whole line or nothing: a missing end, camera 40, month 13, trailing text
    // and the list line with a camera's name are each refused rather than partly read.
    for (const char* bad : {"", "Camera 00: 01/05/2024 10:00", "Camera 40: 01/05/2024 10:00 - 01/05/2024 11:00",
                            "Camera 00: 13/05/2024 10:00 - 01/05/2024 11:00",
                            "Camera 00: 01/05/2024 10:00 - 01/05/2024 11:00 extra",
                            "Lobby: 01/05/2024 10:00 - 01/05/2024 11:00"})
        EXPECT_FALSE(ParseEntry(bad)) << bad;
}

TEST(OwnCopyPeriods, AddChecksDurationDuplicatesAndCameras)
{
    const CopySpan hour{{2024, 1, 5, 10, 0}, {2024, 1, 5, 11, 0}};
    const CopySpan empty{{2024, 1, 5, 10, 0}, {2024, 1, 5, 10, 0}};
    // The clock times alone look right here, 09:00 to 11:00, but the start lies a day later.
    // Together with the overnight span, where 23:45 to 00:15 is valid, this makes sure that dates
    // are compared before times.
    const CopySpan backwards{{2024, 1, 6, 9, 0}, {2024, 1, 5, 11, 0}};
    const CopySpan overnight{{2024, 1, 5, 23, 45}, {2024, 1, 6, 0, 15}};
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<int> checked;
        CopySpan span;
        AddOutcome outcome;
        std::vector<std::string> after;
    };
    const std::string c0 = PeriodEntry(0, hour), c2 = PeriodEntry(2, hour), c5 = PeriodEntry(5, hour);
    // The cameras are added in turn and the first duplicate ends the click without undoing
    // anything. With camera 5 already listed and 0, 5 and 7 checked, 0 is appended, 5 is the
    // duplicate and 7 is not tried, which leaves the entries of 5 and 0 in that order.
    const Case cases[] = {
        {"two cameras", {}, {0, 2}, hour, AddOutcome::Added, {c0, c2}},
        {"equal times", {}, {0, 2}, empty, AddOutcome::BadDuration, {}},
        {"end before start", {}, {0}, backwards, AddOutcome::BadDuration, {}},
        {"over midnight", {}, {3}, overnight, AddOutcome::Added, {PeriodEntry(3, overnight)}},
        {"no camera", {}, {}, hour, AddOutcome::NoCamera, {}},
        {"the same again stops at the first camera", {c0, c2}, {0, 2}, hour, AddOutcome::Duplicate, {c0, c2}},
        {"earlier cameras of the click stay", {c5}, {0, 5, 7}, hour, AddOutcome::Duplicate, {c5, c0}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> entries = c.before;
        // The flags start at zero for each row even where entries are already listed, so a
        // duplicate has to be found from the entry texts and not from the flags.
        std::array<int, kCopyCameras> flags{};
        EXPECT_EQ(AddPeriods(entries, flags, c.checked, c.span), c.outcome) << c.what;
        EXPECT_EQ(entries, c.after) << c.what;
    }
    EXPECT_STREQ(AddOutcomeText(AddOutcome::BadDuration), "Please give the proper duration to take backup");
    EXPECT_STREQ(AddOutcomeText(AddOutcome::Duplicate), "Please avoid Duplication");
    EXPECT_STREQ(AddOutcomeText(AddOutcome::NoCamera), "Please select any camera.");
    EXPECT_EQ(NoDataText(0), "There is no data to save in the selected time frame for the Camera 1.")
        << "the message counts from 1 while the entry says 00";
}

TEST(OwnCopyDayFolder, DecidesWholeFilesAndCuts)
{
    // A default decision means that the recording is not taken; its times must also stay at their
    // defaults, because the whole struct is compared.
    const FileDecision none{};
    auto whole = [](SlotTime a, SlotTime b) { return FileDecision{FileTake::Whole, a, b}; };
    auto part = [](SlotTime a, SlotTime b) { return FileDecision{FileTake::Part, a, b}; };
    struct Case {
        const char* what;
        DayRole role;
        int hour;
        SlotTime fileStart, fileEnd, spanStart, spanEnd;
        FileDecision decision;
    };
    // The role tells which ends of the span count: both on a single day, only the start on the
    // first day, only the end on the last and neither in between. That is why the 05:00 recording
    // of a middle day is whole although the span reads 23:45 to 00:15. Touching is not
    // overlapping, so a recording from 09:00 to 10:00 is left out of a span from 10:00. On a first
    // day the hour counts as well: 22:30 to 23:50 reaches past 23:45, yet its hour 22 rules it
    // out.
    const Case cases[] = {
        {"single: starts before, ends inside", DayRole::Single, 9, At(9, 40), At(10, 10), At(10, 0), At(11, 0),
         part(At(10, 0), At(10, 10))},
        {"single: starts inside, ends after", DayRole::Single, 10, At(10, 50), At(11, 20), At(10, 0), At(11, 0),
         part(At(10, 50), At(11, 0))},
        {"single: inside", DayRole::Single, 10, At(10, 10), At(10, 40), At(10, 0), At(11, 0),
         whole(At(10, 10), At(10, 40))},
        {"single: exactly the span", DayRole::Single, 10, At(10, 0), At(11, 0), At(10, 0), At(11, 0),
         whole(At(10, 0), At(11, 0))},
        {"single: covers the span", DayRole::Single, 9, At(9, 0), At(12, 0), At(10, 0), At(11, 0),
         part(At(10, 0), At(11, 0))},
        {"single: before", DayRole::Single, 8, At(8, 0), At(9, 0), At(10, 0), At(11, 0), none},
        {"single: ends at the start", DayRole::Single, 9, At(9, 0), At(10, 0), At(10, 0), At(11, 0), none},
        {"single: after", DayRole::Single, 11, At(11, 0), At(12, 0), At(10, 0), At(11, 0), none},
        {"single: repeated hour", DayRole::Single, 2, At(2, 20, 1), At(2, 50, 1), At(2, 30, 1), At(3, 0, 1),
         part(At(2, 30, 1), At(2, 50, 1))},
        {"first: after the start", DayRole::First, 23, At(23, 50), At(23, 59), At(23, 45), At(0, 15),
         whole(At(23, 50), At(23, 59))},
        {"first: across the start", DayRole::First, 23, At(23, 30), At(23, 59), At(23, 45), At(0, 15),
         part(At(23, 45), At(23, 59))},
        {"first: an earlier hour", DayRole::First, 22, At(22, 30), At(23, 50), At(23, 45), At(0, 15), none},
        {"first: ends before the start", DayRole::First, 23, At(23, 0), At(23, 40), At(23, 45), At(0, 15), none},
        {"middle: whole", DayRole::Middle, 5, At(5, 0), At(6, 0), At(23, 45), At(0, 15), whole(At(5, 0), At(6, 0))},
        {"last: before the end", DayRole::Last, 0, At(0, 0), At(0, 10), At(23, 45), At(0, 15),
         whole(At(0, 0), At(0, 10))},
        {"last: across the end", DayRole::Last, 0, At(0, 5), At(0, 40), At(23, 45), At(0, 15),
         part(At(0, 5), At(0, 15))},
        {"last: a later hour", DayRole::Last, 1, At(1, 0), At(1, 30), At(23, 45), At(0, 15), none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideRecording(c.role, c.hour, c.fileStart, c.fileEnd, c.spanStart, c.spanEnd), c.decision)
            << c.what;

    // The arguments are the day in question, then the span's first and last day, as yyyymmdd
    // numbers. Equal first and last days must give Single before the First and Last tests apply,
    // since such a day matches both.
    EXPECT_EQ(RoleOfDay(20240105, 20240105, 20240105), DayRole::Single);
    EXPECT_EQ(RoleOfDay(20240105, 20240105, 20240107), DayRole::First);
    EXPECT_EQ(RoleOfDay(20240106, 20240105, 20240107), DayRole::Middle);
    EXPECT_EQ(RoleOfDay(20240107, 20240105, 20240107), DayRole::Last);
}

TEST(OwnCopyNames, RecorderFormOfRecordingsAndCuts)
{
    struct NameCase {
        const char* name;
        bool repeated;
        int hour;
    };
    // The mark of a repeated hour is a d behind the eight digits, in either case, and it counts
    // only for a .qsf name; the same name with .inx is not reported. The hour is read from the
    // leading digits, and -1 tells that there are none.
    for (const NameCase& c : {NameCase{"09400002.qsf", false, 9}, NameCase{"02300005d.qsf", true, 2},
                              NameCase{"02300005D.QSF", true, 2}, NameCase{"02300005d.inx", false, 2},
                              NameCase{"notes.qsf", false, -1}}) {
        EXPECT_EQ(IsRepeatedHourName(c.name), c.repeated) << c.name;
        EXPECT_EQ(HourOfName(c.name), c.hour) << c.name;
    }
    EXPECT_EQ(IndexPathOf("C:\\QarnTech\\Qarn\\20240105\\09400002.qsf"), "C:\\QarnTech\\Qarn\\20240105\\09400002.INX");
    // Only a dot in the file name starts an extension. Searching the whole path would find the one
    // in a.b and cut off the folder.
    EXPECT_EQ(IndexPathOf("C:\\a.b\\09400002"), "C:\\a.b\\09400002.INX");

    struct CutCase {
        SlotTime start;
        const char* original;
        const char* cut;
    };
    SlotTime withSeconds = 0;
    ComposeTimeMs(10, 0, 7, 500, 0, withSeconds);
    // A cut takes hour, minute and second from its new start and keeps the last two digits and the
    // extension of the original: 10:00:07.500 with 09400031.qsf gives 100007 and 31, the half
    // second being dropped. The d follows the new start and not the old name, so 02000005d.qsf
    // loses it when the cut starts in the first pass. An unreadable name or a missing time gives
    // an empty name.
    for (const CutCase& c : {CutCase{At(10, 0), "09400002.qsf", "10000002.qsf"},
                             CutCase{At(10, 0), "09400002.inx", "10000002.inx"},
                             CutCase{withSeconds, "09400031.qsf", "10000731.qsf"},
                             CutCase{At(2, 30, 1), "02000005d.qsf", "02300005d.qsf"},
                             CutCase{At(2, 30, 0), "02000005d.qsf", "02300005.qsf"},
                             CutCase{At(10, 0), "notes.qsf", ""}, CutCase{kNoSlotTime, "09400002.qsf", ""}})
        EXPECT_EQ(CutName(c.start, c.original), c.cut) << c.original;
}

TEST(OwnCopyDestination, MapsEveryKindOfSource)
{
    struct Case {
        const char* source;
        const char* location;
        bool disc;
        const char* destination;
    };
    // Files are sorted by kind and not by the folder they come from. Staged ones must lose their
    // Temp folder: C:\Temp\20240105\10000002.qsf goes below QarnTech\Qarn with its day folder, and
    // C:\Temp\2024010502.RSF goes to QarnTech\Log, as if both had come from the recorder's own
    // folders.
    const Case cases[] = {
        {"C:\\QarnTech\\Qarn\\20240105\\09400002.qsf", "E:\\", false,
         "E:\\QarnTech\\Qarn\\20240105\\09400002.qsf"},
        {"C:\\QarnTech\\Qarn\\20240105\\09400002.INX", "D:\\Backup\\", false,
         "D:\\Backup\\QarnTech\\Qarn\\20240105\\09400002.INX"},
        {"C:\\Temp\\20240105\\10000002.qsf", "D:\\Backup\\", false, "D:\\Backup\\QarnTech\\Qarn\\20240105\\10000002.qsf"},
        {"E:\\Temp\\20240105\\10000002.inx", "E:\\", false, "E:\\QarnTech\\Qarn\\20240105\\10000002.inx"},
        {"C:\\QarnTech\\Log\\20240105.log", "D:\\Backup\\", false, "D:\\Backup\\QarnTech\\Log\\20240105.log"},
        {"C:\\Temp\\2024010502.RSF", "D:\\Backup\\", false, "D:\\Backup\\QarnTech\\Log\\2024010502.RSF"},
        {"C:\\Temp\\2024010502.RSF", "F:\\", true, "F:\\QarnTech\\Log\\2024010502.RSF"},
        {"D:\\QarnTech\\Qarn\\20240105\\09400002.qsf", "F:\\", true, "F:\\QarnTech\\Qarn\\20240105\\09400002.qsf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyDestination(c.source, RunDestination(c.location, c.disc), c.disc), c.destination) << c.source;

    EXPECT_EQ(StagedRecordingPath("C:\\Temp", "20240105", "09400002.qsf"), "C:\\Temp\\20240105\\09400002.qsf");
    EXPECT_EQ(StagedHourFilePath("E:\\Temp", 20240105, 2), "E:\\Temp\\2024010502.RSF");

    // Only a copy to a drive's root lands where recordings are gathered.
    const std::pair<const char*, char> drives[] = {{"E:\\", 'E'}, {"e:", 'E'},         {"E:\\\\", 'E'},
                                                   {"D:\\Backup\\", 0}, {"Network...", 0}, {"", 0}};
    for (const auto& [location, drive] : drives)
        EXPECT_EQ(CopyDriveOf(location), drive) << location;
}

// Gives each test its own volume list over temporary folders, so no test depends on the drives of
// the machine or on the shared instance. A test has to call Build before it uses volumes.
class OwnCopyDrives : public ::testing::Test {
protected:
    // The text in eType is appended to the entry of E:, where ",2" makes the drive removable and
    // an empty string leaves it a fixed one. A second call replaces volumes, so pointers taken
    // from the first list are no longer valid.
    void Build(const char* eType)
    {
        root = test::MakeTempFolder("owncopy-drives");
        for (const char* d : {"A", "C", "E"})
            fs::create_directories(root / d);
        platform::VolumeOptions options;
        options.drivesOverride = "A=" + (root / "A").string() + ",2;C=" + (root / "C").string() +
                                 ";E=" + (root / "E").string() + eType;
        // With the environment and the discovery switched off, only the override string decides
        // which drives exist; a QARN_DRIVES value set by another test in the same process has no
        // effect.
        options.useEnvironment = false;
        options.discover = false;
        volumes = std::make_unique<platform::Volumes>(options);
    }

    fs::path root;
    std::unique_ptr<platform::Volumes> volumes;
};

TEST_F(OwnCopyDrives, StagingRootAndFreeSpace)
{
    Build(",2");
    EXPECT_EQ(StagingRoot(*volumes), "C:\\Temp") << "a removable E: is no staging place";
    // A: is backed by a real folder just like C:, so its zero comes from a rule for that drive
    // letter and not from a full disk.
    EXPECT_EQ(FreeKilobytes(*volumes, "A:\\"), 0);
    EXPECT_EQ(FreeKilobytes(*volumes, "a:\\"), 0);
    EXPECT_EQ(FreeKilobytes(*volumes, ""), 0);
    EXPECT_EQ(FreeKilobytes(*volumes, "Q:\\"), 0) << "no such drive";
    EXPECT_GT(FreeKilobytes(*volumes, "C:\\"), 0);
    Build("");
    // Once E: is a fixed drive it is preferred to C:, which held the staging root before.
    EXPECT_EQ(StagingRoot(*volumes), "E:\\Temp");
}

TEST_F(OwnCopyDrives, LogsOfTheSpansDays)
{
    Build(",2");
    for (const char* name : {"C/QarnTech/Log/2024010502.RSF", "C/QarnTech/Log/2024010503.RSF",
                             "C/QarnTech/Log/20240105.log", "E/QarnTech/Log/20240106.logw",
                             "E/QarnTech/Log/2024010602.RSF", "E/QarnTech/Log/2024010702.RSF",
                             "C/QarnTech/Log/20240104.log"})
        test::WriteFile(root / name, "log");
    const CopyDateTime first{2024, 1, 5, 23, 45}, last{2024, 1, 6, 0, 15};
    // The result goes day by day, the camera's hour file before the day log, whichever drive holds
    // them. The last two digits of an .RSF name are the camera, so 2024010503 is left out for
    // camera 2, and so are the files of the 4th and the 7th.
    EXPECT_EQ(DayLogFiles(*volumes, first, last, 2),
              (std::vector<std::string>{"c:\\QarnTech\\Log\\2024010502.RSF", "c:\\QarnTech\\Log\\20240105.log",
                                        "e:\\QarnTech\\Log\\2024010602.RSF", "e:\\QarnTech\\Log\\20240106.logw"}));
    EXPECT_TRUE(DayLogFiles(*volumes, first, last, 7).size() == 2) << "only the day logs for a camera without hour files";
}

TEST_F(OwnCopyDrives, GatheringReportsItsProgress)
{
    // Two entries, the first over two days: the progress rises to 50 over
    // the first entry and to 100 over the second, never back.
    Build(",2");
    OwnCopySetup setup;
    // The setup only borrows the volume list, and the callback writes into seen by reference, so
    // both have to outlive the estimate.
    setup.volumes = volumes.get();
    setup.stagingRoot = StagingRoot(*volumes);
    std::vector<int> seen;
    setup.progress = [&](int percent) { seen.push_back(percent); };
    EstimateOwnCopy(setup, {"Camera 00: 01/05/2024 23:45 - 01/06/2024 00:15",
                            "Camera 01: 01/05/2024 10:00 - 01/05/2024 11:00"});
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << testing::PrintToString(seen);
    EXPECT_GT(seen.front(), 0);
    // Two entries share 100 equally, and the first splits its 50 over two days, which puts the end
    // of its first day at 25. No recordings exist on these drives, so the progress may not depend
    // on finding files.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 25), seen.end()) << "the first entry's first day";
    EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end()) << "the first entry's end";
    EXPECT_EQ(seen.back(), 100);
}

TEST(OwnCopyRebuild, RepeatedHourIndexOrder)
{
    struct Case {
        const char* what;
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const std::string dir = "C:\\Temp\\20241027\\";
    // A repeat changes places with the index before it only when that one has the same hour and no
    // further index of that hour follows. So 02000002 and 02000002d swap before 03000002, but stay
    // when 02300002 comes next. The minutes do not matter, as the swap of 02000002 and 02100002d
    // shows.
    const Case cases[] = {
        {"repeat after its hour's only run moves in front",
         {"01000002.inx", "02000002.inx", "02000002d.inx", "03000002.inx"},
         {"01000002.inx", "02000002d.inx", "02000002.inx", "03000002.inx"}},
        {"a repeat followed by the same hour stays", {"02000002.inx", "02000002d.inx", "02300002.inx"},
         {"02000002.inx", "02000002d.inx", "02300002.inx"}},
        {"a repeat after another hour stays", {"01000002.inx", "02000002D.INX"}, {"01000002.inx", "02000002D.INX"}},
        {"no repeat", {"01000002.inx", "02000002.inx"}, {"01000002.inx", "02000002.inx"}},
        {"staged paths are judged by their names", {dir + "02000002.inx", dir + "02100002d.inx"},
         {dir + "02100002d.inx", dir + "02000002.inx"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> order = c.in;
        OrderIndexesForRebuild(order);
        EXPECT_EQ(order, c.out) << c.what;
    }
}

TEST(OwnCopySpace, LabelsReadAsWholeNumbers)
{
    struct Case {
        const char* available;
        const char* required;
        bool enough;
    };
    // Both labels are compared by their whole megabytes, so 120 is enough for 120.75 but not for
    // 121.00.
    for (const Case& c : {Case{"120", "120.75", true}, Case{"120", "121.00", false}, Case{"0", "0", true},
                          Case{"0", "0.40", true}, Case{"5000", "12.50", true}, Case{"0", "1.00", false}})
        EXPECT_EQ(EnoughSpace(c.available, c.required), c.enough) << c.available << " / " << c.required;
    EXPECT_EQ(RequiredText(0), "0.00");
    // The required size comes in bytes: 126615552 / 1048576 = 120.75.
    EXPECT_EQ(RequiredText(126615552), "120.75");
    EXPECT_EQ(AvailableText(122880), "120");
    // The available size comes in kilobytes and is rounded down: 123903 is 120 * 1024 + 1023, one
    // short of 121. A negative amount is shown as 0.
    EXPECT_EQ(AvailableText(123903), "120");
    EXPECT_EQ(AvailableText(-5), "0");
}

TEST(OwnCopyCleanUp, RemovesOnlyStagedFiles)
{
    const fs::path base = test::MakeTempFolder("owncopy-clean");
    const fs::path staging = base / "Temp";
    const fs::path outside = base / "outside";
    fs::create_directories(staging / "20240105");
    fs::create_directories(staging / "20240106");
    fs::create_directories(staging / "notes");
    fs::create_directories(outside / "day");
    // Names that must go stand beside near misses: too few digits, a folder that is not a date, an
    // .RSF without digits and a day log. A looser name test would delete one of these.
    for (const char* name : {"20240105/10000002.qsf", "20240105/10000002.inx", "20240105/02300005d.QSF",
                             "20240106/10000002.qsf", "20240106/readme.txt", "20240106/1000.qsf",
                             "2024010502.RSF", "2024010503.rsf", "notes/10000002.qsf", "keep.RSF", "20240105.log"})
        test::WriteFile(staging / name, "x");
    test::WriteFile(outside / "day/10000002.qsf", "precious");
    test::WriteFile(outside / "2024010599.RSF", "precious");
    // Each link has a name that the clean-up would otherwise accept, one as a day folder, one as
    // an hour file and one as a recording, so only its being a link can keep it in place.
    fs::create_directory_symlink(outside / "day", staging / "20240107");
    fs::create_symlink(outside / "2024010599.RSF", staging / "2024010599.RSF");
    fs::create_symlink(outside / "day/10000002.qsf", staging / "20240106/11000002.qsf");

    // Counts files and not folders: three in 20240105, one in 20240106 and the two hour files. The
    // emptied day folder is removed without adding to the number.
    EXPECT_EQ(CleanStaging(staging), 6);

    EXPECT_FALSE(fs::exists(staging / "20240105")) << "emptied, so removed";
    EXPECT_FALSE(fs::exists(staging / "2024010502.RSF"));
    for (const char* kept : {"20240106/readme.txt", "20240106/1000.qsf", "notes/10000002.qsf", "keep.RSF",
                             "20240105.log"})
        EXPECT_TRUE(fs::exists(staging / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(staging / "20240107"));
    EXPECT_TRUE(fs::is_symlink(staging / "2024010599.RSF"));
    EXPECT_TRUE(fs::is_symlink(staging / "20240106/11000002.qsf"));
    EXPECT_EQ(test::ReadFile(outside / "day/10000002.qsf"), "precious");
    EXPECT_EQ(test::ReadFile(outside / "2024010599.RSF"), "precious");

    // Once only staged files are left, the root goes as well.
    const fs::path second = base / "Temp2";
    fs::create_directories(second / "20240105");
    test::WriteFile(second / "20240105/10000002.qsf", "x");
    test::WriteFile(second / "2024010502.RSF", "x");
    EXPECT_EQ(CleanStaging(second), 2);
    EXPECT_FALSE(fs::exists(second));

    // A root that is a link is not followed.
    fs::create_directory_symlink(outside, base / "TempLink");
    EXPECT_EQ(CleanStaging(base / "TempLink"), 0);
    EXPECT_EQ(CleanStaging(base / "missing"), 0);
}

} // namespace
} // namespace qarn::exporting
