// The motion search over a generated motion day, held against the day's
// truth: the objects in the searched area are found, nothing else is.

#include "MotionTruth.h"

#include <gtest/gtest.h>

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
const TruthObject kLeftHalf { 0, {}, 0, 0, 160, 240 };

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// motionsearch's rows over the left half of channel 0.
std::vector<TimeSpan> SearchLeftHalf(int sensitivity)
{
    const std::filesystem::path day = MOTION_DAY_FOLDER;
    std::filesystem::create_directories(day / "C");
    const std::string command = "QARN_DRIVES='C=" + (day / "C").string() + ";D=" + (day / "D").string() + "' '"
        + MOTIONSEARCH_PROGRAM + "' --drive D --date " + kDate + " --channel 1 --area 0,0,160,240 --sensitivity "
        + std::to_string(sensitivity) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe)
        return {};
    std::string rows;
    std::array<char, 4096> chunk;
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        rows.append(chunk.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << rows;
    return ParseRowSpans(rows);
}

struct TruthHalves {
    std::vector<TruthObject> inside;
    std::vector<TruthObject> outside;
};

TruthHalves ReadTruthHalves()
{
    TruthHalves halves;
    for (const TruthObject& object : ParseTruth(ReadText(std::filesystem::path(MOTION_DAY_FOLDER) / "truth.csv"))) {
        if (object.channel == 0)
            (WithinArea(object, kLeftHalf, kWidth, kHeight) ? halves.inside : halves.outside).push_back(object);
    }
    return halves;
}

TEST(MotionDay, FullSensitivityFindsTheObjectsOfTheArea)
{
    const TruthHalves truth = ReadTruthHalves();
    ASSERT_GE(truth.inside.size(), 5u);
    ASSERT_GE(truth.outside.size(), 1u);
    const std::vector<TimeSpan> rows = SearchLeftHalf(100);
    const Agreement agreement = Compare(rows, truth.inside);
    EXPECT_GE(agreement.Recall(), 0.95) << agreement.objectsFound << " of " << agreement.objects;
    EXPECT_GE(agreement.Precision(), 0.95) << agreement.rowsTrue << " of " << agreement.rows;
    EXPECT_EQ(Compare(rows, truth.outside).rowsTrue, 0) << "rows for objects outside the area";
}

TEST(MotionDay, NoSensitivityFindsNoMoreRows)
{
    EXPECT_LE(SearchLeftHalf(0).size(), SearchLeftHalf(100).size());
}

TEST(MotionTruth, RowsMatchObjectsThatOverlapWithinASecond)
{
    struct Case {
        TimeSpan row;
        bool matches;
    };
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
    const auto spans = ParseRowSpans("10 : 00 : 00\t10 : 00 : 05\t\t36000000\t36005000\n");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].startMs, 36'000'000);
    EXPECT_EQ(spans[0].endMs, 36'005'000);
}

} // namespace
} // namespace trovixtest
