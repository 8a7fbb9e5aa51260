/*
 * Checks the helpers that pick a recorded day: format strings for dates and times, calendar
 * stepping, the year, month, day and hour lists, and drive tests. Most cases are tables of input
 * and expected result, and each failure prints its input, so a new case is one more row. The date
 * lists are tested twice, first from literal folder and file names, then from entries created on
 * disk. The disk tests resolve their paths through the process-wide Volumes instance, so what they
 * see depends on the drives set up there.
 */
#include "Viewer/shell/view/CalendarStep.h"
#include "Viewer/shell/view/DateLists.h"
#include "Viewer/shell/view/DateTimeFormats.h"
#include "Viewer/shell/view/RecordingDrives.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

// Each run of "y", whatever its length, becomes "yyyy", and " ddd" is appended even to an empty
// picture. In times a lone "h" widens to "hh" wherever it stands, while "hh" and "HH" stay as they
// are.
TEST(DateTimeFormats, RunsOfYearAndHourLettersWiden)
{
    const struct {
        const char* shortDate;
        const char* date;
    } dates[] = {
        {"M/d/yyyy", "M/d/yyyy ddd"}, {"M/d/yy", "M/d/yyyy ddd"}, {"dd.MM.y", "dd.MM.yyyy ddd"},
        {"yyyy-MM-dd", "yyyy-MM-dd ddd"}, {"yy/MM/dd yyy", "yyyy/MM/dd yyyy ddd"}, {"", " ddd"},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(BuildDateFormat(c.shortDate), c.date) << c.shortDate;
    }
    const struct {
        const char* picture;
        const char* time;
    } times[] = {{"h:mm:ss tt", "hh:mm:ss tt"}, {"hh:mm:ss", "hh:mm:ss"}, {"HH:mm:ss", "HH:mm:ss"},
        {"tt h:mm", "tt hh:mm"}};
    for (const auto& c : times) {
        EXPECT_EQ(BuildTimeFormat(c.picture), c.time) << c.picture;
    }
}

// Month steps carry into the year and then cut the day to the new month's length: 31 January plus
// one month is 28 February in 2023 and 29 in 2024. Day steps stop at the month's ends instead of
// carrying over, so 30 May plus 5 is 31 May. A step that leaves the year range gives no date at
// all.
TEST(CalendarStep, MovesWithinTheMonthsThatExist)
{
    const struct {
        CalendarDate from;
        int dy, dm, dd;
        std::optional<CalendarDate> to;
    } cases[] = {
        {{2023, 1, 31}, 0, 1, 0, CalendarDate{2023, 2, 28}},
        {{2024, 1, 31}, 0, 1, 0, CalendarDate{2024, 2, 29}},
        {{2024, 3, 31}, 0, -1, 0, CalendarDate{2024, 2, 29}},
        {{2024, 12, 15}, 0, 1, 0, CalendarDate{2025, 1, 15}},
        {{2024, 1, 15}, 0, -1, 0, CalendarDate{2023, 12, 15}},
        {{2024, 2, 29}, 1, 0, 0, CalendarDate{2025, 2, 28}},
        {{2024, 5, 1}, 0, 0, -1, CalendarDate{2024, 5, 1}},
        {{2024, 5, 30}, 0, 0, 5, CalendarDate{2024, 5, 31}},
        {{2024, 5, 10}, 0, 25, 0, CalendarDate{2026, 6, 10}},
        // The calendar stays within 1970..2038.
        {{2038, 12, 1}, 0, 1, 0, std::nullopt},
        {{2038, 6, 1}, 1, 0, 0, std::nullopt},
        {{2038, 6, 1}, 0, 1, 0, CalendarDate{2038, 7, 1}},
        {{1970, 1, 1}, 0, -1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepCalendar(c.from, c.dy, c.dm, c.dd), c.to)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " by " << c.dy << "/" << c.dm << "/" << c.dd;
    }
}

// The template calendar drops below the date picker at the language's
// width, and opens from the picker's right-hand end only.
TEST(CalendarStep, TemplateCalendarPlaceAndOpener)
{
    const struct {
        int language;
        int width;
    } cases[] = {{0, 200}, {1, 267}, {2, 267}, {3, 189}, {4, 162}, {5, 162}, {6, 195}, {9, 200}};
    // Only the width varies with the language; 9 gets the same 200 as 0.
    for (const auto& c : cases) {
        EXPECT_EQ(TemplateCalendarRect(c.language), (PixelRect{47, 415, 47 + c.width, 415 + 141})) << c.language;
    }
    // With a width of 157 the opening positions run from 129 to 156; 157 itself is already
    // outside.
    EXPECT_FALSE(OpensTemplateCalendar(128, 157));
    EXPECT_TRUE(OpensTemplateCalendar(129, 157));
    EXPECT_TRUE(OpensTemplateCalendar(156, 157));
    EXPECT_FALSE(OpensTemplateCalendar(157, 157));
}

TEST(DateLists, ValuesWithRecordingsOnceInOrder)
{
    // The first eight characters decide: "20240107_copy" still yields day 7, while "2024010x" and
    // month 13 in "20241399" yield nothing.
    const std::vector<std::string> folders = {"20240105", "20240301", "20240105", "20230110", "2024010x",
        "20241399", "20240107_copy", "notes"};
    // The hour is the leading two digits, so two names give 10 once, and 25 and "xx" are dropped.
    const std::vector<std::string> files = {"10000003.qsf", "09000001.qsf", "10000001d.qsf", "2500001.qsf",
        "xx000000.qsf"};
    const DateLists lists = BuildDateLists(folders, files, 2024, 1, 7, 10);
    EXPECT_EQ(lists.years.values, (std::vector<int>{2023, 2024}));
    // A selection is an index into the values, not the value: 2024 is at 1 in {2023, 2024}.
    EXPECT_EQ(lists.years.selection, 1);
    EXPECT_EQ(lists.months.values, (std::vector<int>{1, 3}));
    EXPECT_EQ(lists.months.selection, 0);
    EXPECT_EQ(lists.days.values, (std::vector<int>{5, 7}));
    EXPECT_EQ(lists.days.selection, 1);
    EXPECT_EQ(lists.hours.values, (std::vector<int>{9, 10}));
    EXPECT_EQ(lists.hours.selection, 1);
    // A year without recordings leaves no months, hence -1.
    EXPECT_EQ(BuildDateLists(folders, files, 2022, 1, 1, 0).months.selection, -1);
}

TEST(DateLists, ReadFromTheRecordingFolders)
{
    auto& volumes = qarn::platform::Volumes::Instance();
    for (const char* folder : {"C:\\QarnTech\\Qarn\\20240105", "C:\\QarnTech\\Qarn\\20240212"}) {
        const auto host = volumes.ResolvePath(folder, qarn::platform::Access::Write);
        // The result must be checked before it is dereferenced below.
        ASSERT_TRUE(host);
        std::filesystem::create_directories(*host);
    }
    const auto file = volumes.ResolvePath("C:\\QarnTech\\Qarn\\20240105\\09000001.qsf", qarn::platform::Access::Write);
    ASSERT_TRUE(qarn::test::WriteFile(*file, "x"));

    const auto folders = ListDayFolders(volumes, false, "2024");
    const DateLists lists = BuildDateLists(folders, ListDayFiles(volumes, false, 2024, 1, 5), 2024, 1, 5, 9);
    EXPECT_EQ(lists.months.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(lists.hours.values, std::vector<int>{9});
    // Beside no recorder only CD-ROM drives are searched, and there are none.
    EXPECT_TRUE(ListDayFolders(volumes, true, "2024").empty());

    const auto old = volumes.ResolvePath("C:\\QarnTech\\Qarn\\20120101", qarn::platform::Access::Write);
    std::filesystem::create_directories(*old);
    ASSERT_TRUE(qarn::test::WriteFile(*volumes.ResolvePath("C:\\QarnTech\\Qarn\\2027.txt",
        qarn::platform::Access::Write), "not a folder"));
    // Old years drop out relative to the given year: 2012 is gone at 14 years back but kept at 9.
    // The plain file "2027.txt" adds no year.
    EXPECT_EQ(YearsWithRecordings(volumes, 2026), std::vector<int>{2024});
    EXPECT_EQ(YearsWithRecordings(volumes, 2021), (std::vector<int>{2012, 2024}));
}

// Only a full root of letter, colon and backslash counts, in either case.
TEST(RecordingDrives, FixedDriveRoots)
{
    const auto& volumes = qarn::platform::Volumes::Instance();
    const struct {
        const char* root;
        bool fixed;
    } cases[] = {{"C:\\", true}, {"c:\\", true}, {"a:\\", false}, {"C:", false}, {"C:\\x", false},
        {"D:\\", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsFixedDrive(volumes, c.root), c.fixed) << c.root;
    }
}

// The letter may come with a colon, but the path must begin with that drive and its colon. An
// empty letter matches nothing.
TEST(RecordingDrives, DriveLettersCompareWhole)
{
    const struct {
        const char* path;
        const char* letter;
        bool on;
    } cases[] = {
        {"E:\\QarnViewer", "E", true}, {"e:\\QarnViewer", "E:", true}, {"C:\\Backup\\E", "E", false},
        {"C:\\EXPORT", "E", false}, {"\\\\server\\E", "E", false}, {"E:\\x", "", false}, {"E", "E", false},
        {"E:\\x", "EF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOnDrive(c.path, c.letter), c.on) << c.path << " on " << c.letter;
    }
}

} // namespace
} // namespace qarn::view
