// The motion search over a generated motion day, held against the day's
// truth: the objects in the searched area are found, nothing else is.

#include "MotionTruth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace trovixtest {
namespace {

// The generated day (see CMakeLists.txt): CIF, channel 0.
constexpr int kWidth = 352;
constexpr int kHeight = 288;
constexpr const char* kDate = "20240105";
// The rectangle is in the 320 x 240 units that WithinArea scales, not in picture pixels: its right
// edge of 160 is pixel 176 of a 352-pixel picture. It has to stay equal to the --area argument in
// SearchLeftHalf, or the truth is split by another area than the one searched.
const TruthObject kLeftHalf { 0, {}, 0, 0, 160, 240 };

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// motionsearch's rows over the left half of channel 0 of the day in `day`
// (the generated one unless given); its messages go to `messages`.
std::vector<TimeSpan> SearchLeftHalf(int sensitivity, const std::filesystem::path& day = MOTION_DAY_FOLDER,
                                     const std::string& messages = "/dev/null")
{
    // A damaged copy holds just the D folder at first, so the C folder named in QARN_DRIVES is
    // made here.
    std::filesystem::create_directories(day / "C");
    // A shell runs this line, and the single quotes keep spaces in the paths together; a path with
    // a single quote in it would break the command. The program counts channels from 1, so
    // --channel 1 is channel 0 of the truth file.
    const std::string command = "QARN_DRIVES='C=" + (day / "C").string() + ";D=" + (day / "D").string() + "' '"
        + MOTIONSEARCH_PROGRAM + "' --drive D --date " + kDate + " --channel 1 --area 0,0,160,240 --sensitivity "
        + std::to_string(sensitivity) + " 2>'" + messages + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe)
        return {};
    std::string rows;
    std::array<char, 4096> chunk;
    // The output is read to its end before pclose, since closing earlier could cut the program off
    // while it still writes rows.
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        rows.append(chunk.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << rows;
    return ParseRowSpans(rows);
}

// The objects of channel 0, split by kLeftHalf. An object that reaches even partly beyond the area
// goes to `outside`.
struct TruthHalves {
    std::vector<TruthObject> inside;
    std::vector<TruthObject> outside;
};

TruthHalves ReadTruthHalves()
{
    TruthHalves halves;
    // A missing or malformed truth file gives no objects rather than an error here; the tests'
    // minimum counts turn that into a failure.
    for (const TruthObject& object : ParseTruth(ReadText(std::filesystem::path(MOTION_DAY_FOLDER) / "truth.csv"))) {
        if (object.channel == 0)
            (WithinArea(object, kLeftHalf, kWidth, kHeight) ? halves.inside : halves.outside).push_back(object);
    }
    return halves;
}

TEST(MotionDay, FullSensitivityFindsTheObjectsOfTheArea)
{
    const TruthHalves truth = ReadTruthHalves();
    // Recall is 1.0 when there are no objects, so without these minimums an empty truth would pass
    // the checks on it.
    ASSERT_GE(truth.inside.size(), 5u);
    ASSERT_GE(truth.outside.size(), 1u);
    const std::vector<TimeSpan> rows = SearchLeftHalf(100);
    const Agreement agreement = Compare(rows, truth.inside);
    // With fewer than 20 objects a single miss fails: 18 of 19 is 0.947, while 19 of 20 just
    // reaches 0.95.
    EXPECT_GE(agreement.Recall(), 0.95) << agreement.objectsFound << " of " << agreement.objects;
    EXPECT_GE(agreement.Precision(), 0.95) << agreement.rowsTrue << " of " << agreement.rows;
    EXPECT_EQ(Compare(rows, truth.outside).rowsTrue, 0) << "rows for objects outside the area";
}

TEST(MotionDay, NoSensitivityFindsNoMoreRows)
{
    EXPECT_LE(SearchLeftHalf(0).size(), SearchLeftHalf(100).size());
}

struct DamageCase {
    const char* name;
    uint8_t fill;
};

// GoogleTest finds this by its name and the argument's namespace, and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class MotionDayDamage : public ::testing::TestWithParam<DamageCase> {};

// 64 KiB overwritten in the middle of the day's first file: the search
// reads on from the next whole key frame after it, says what it skipped,
// and finds the objects of the file's second half and of the files after.
TEST_P(MotionDayDamage, FindsTheMotionAfterTheDamage)
{
    const DamageCase& c = GetParam();
    const std::filesystem::path source = MOTION_DAY_FOLDER;
    // Each fill gets its own folder beside the generated day, which stays intact for the other
    // tests. The case's name is part of the path and of the test's name, so it must be unique and
    // alphanumeric.
    const std::filesystem::path day = std::filesystem::path(MOTION_DAY_FOLDER).parent_path()
        / (std::string("motion-day-damaged-") + c.name);
    // A copy left by an earlier run would make the copy below fail, as it does not overwrite
    // existing files.
    std::filesystem::remove_all(day);
    std::filesystem::create_directories(day);
    std::filesystem::copy(source / "D", day / "D", std::filesystem::copy_options::recursive);
    const std::filesystem::path file = day / "D/QarnTech/Qarn" / kDate / "09002000.qsf";
    std::string bytes = ReadText(file);
    // Keeps the fill inside the buffer: at 1 MiB the middle is 524,288, and 64 KiB on from there
    // ends at 589,824.
    ASSERT_GT(bytes.size(), 1u << 20);
    std::fill_n(bytes.begin() + static_cast<long>(bytes.size() / 2), 64 * 1024, static_cast<char>(c.fill));
    // The stream is a temporary, so the file is flushed and closed before the search opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const std::vector<TimeSpan> rows = SearchLeftHalf(100, day, (day / "messages.txt").string());
    const std::string messages = ReadText(day / "messages.txt");
    EXPECT_NE(messages.find("damage: 09002000.qsf: damaged at byte"), std::string::npos) << messages;
    EXPECT_NE(messages.find("skipped"), std::string::npos) << messages;

    // The first file's objects end before the second file starts at 09:30.
    const TruthHalves truth = ReadTruthHalves();
    constexpr int64_t kFirstFileStart = (9 * 3600 + 20) * 1000;
    constexpr int64_t kSecondFileStart = (9 * 3600 + 30 * 60) * 1000;
    int64_t firstFileEnd = kFirstFileStart;
    for (const TruthObject& object : truth.inside)
        if (object.time.startMs < kSecondFileStart)
            firstFileEnd = std::max(firstFileEnd, object.time.endMs);
    // Half of the bytes is only roughly half of the time, so objects count from 65 percent of the
    // span on. If the last object ended 100 s after the file's start, those starting from 65 s on
    // would be expected.
    const int64_t pastTheDamage = kFirstFileStart + (firstFileEnd - kFirstFileStart) * 65 / 100;
    std::vector<TruthObject> afterDamage;
    for (const TruthObject& object : truth.inside)
        if (object.time.startMs >= pastTheDamage)
            afterDamage.push_back(object);
    // Without this the recall below could be reached by the later files alone. Precision is left
    // unchecked, because rows found before the damage have no partner in afterDamage.
    ASSERT_GE(std::count_if(afterDamage.begin(), afterDamage.end(),
                            [&](const TruthObject& o) { return o.time.startMs < kSecondFileStart; }),
              2);
    const Agreement agreement = Compare(rows, afterDamage);
    EXPECT_GE(agreement.Recall(), 0.95) << agreement.objectsFound << " of " << agreement.objects;
}

INSTANTIATE_TEST_SUITE_P(Fills, MotionDayDamage,
                         ::testing::Values(DamageCase{"Zeros", 0x00}, DamageCase{"Pattern", 0xA5},
                                           DamageCase{"Ones", 0xFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MotionTruth, RowsMatchObjectsThatOverlapWithinASecond)
{
    struct Case {
        TimeSpan row;
        bool matches;
    };
    // The cases step over the tolerance by one millisecond: a row ending at 9,000 still reaches
    // the object's start at 10,000, one ending at 8,999 does not; likewise 21,000 and 21,001 after
    // its end.
    const TimeSpan object { 10'000, 20'000 };
    const Case cases[] = {
        { { 12'000, 15'000 }, true },
        { { 5'000, 10'000 }, true },
        { { 5'000, 9'000 }, true },
        { { 5'000, 8'999 }, false },
        { { 21'000, 25'000 }, true },
        { { 21'001, 25'000 }, false },
        { { 1'000, 30'000 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.row, object), c.matches) << c.row.startMs << ".." << c.row.endMs;
}

TEST(MotionTruth, ReadsTruthAndRows)
{
    const auto objects = ParseTruth("channel,start_ms,end_ms,left,top,right,bottom\n0,1000,6000,16,20,100,90\n");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].time.endMs, 6000);
    EXPECT_EQ(objects[0].bottom, 90);
    EXPECT_TRUE(WithinArea(objects[0], kLeftHalf, kWidth, kHeight));
    EXPECT_TRUE(ParseTruth("0,1000,6000,16,20,100,90\n").empty());
    // The empty column between the clock times and the milliseconds does no harm, since the last
    // two tabs locate the numbers; 36,000,000 ms is 10:00:00.
    const auto spans = ParseRowSpans("10 : 00 : 00\t10 : 00 : 05\t\t36000000\t36005000\n");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].startMs, 36'000'000);
    EXPECT_EQ(spans[0].endMs, 36'005'000);
}

} // namespace
} // namespace trovixtest
