#include "Viewer/export/CatalogueMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qarn::exporting {
namespace {

using playback::HourIndexRecord;

constexpr uint8_t O = 0x01;  // opens a recording
constexpr uint8_t OD = 0x05; // opens one of the repeated hour
constexpr uint8_t C = 0x40;  // closes it
constexpr uint8_t E = 0x80;  // an event

HourIndexRecord R(uint8_t type, int time, uint16_t kind = 1)
{
    return {type, 0, kind, time};
}

// Records as "type@time" for readable failures.
std::string Text(const HourRecords& records)
{
    std::string s;
    for (const auto& r : records)
        s += (s.empty() ? "" : " ") + std::to_string(r.flagsA) + "@" + std::to_string(r.time);
    return s;
}

// Two recordings of a camera's day: 09:00:20–09:05:30 with an event at
// 09:01:00, and 09:10:00–09:20:00 with an event at 09:12:00.
const HourRecords kDay = {R(O, 90020), R(E, 90100, 0x10), R(C, 90530), R(O, 91000), R(E, 91200, 0x20), R(C, 92000)};

TEST(CatalogueSlot, FindsOpeningsAndEnds)
{
    struct Case {
        const char* what;
        size_t from;
        int t;
        bool byTime;
        size_t want;
    };
    const Case cases[] = {
        {"a start equal to a later opening", 0, 91000, true, 3},
        {"a start inside a recording gives the record before it", 0, 90500, true, 1},
        {"a start before every record", 0, 80000, true, 0},
        {"the first recording ends before the next opening", 0, 100000, false, 2},
        {"the last recording runs to the end of the file", 3, 100000, false, 5},
        {"a cut end takes the closing record past it", 3, 91500, false, 5},
        {"a cut end before an event takes the event", 3, 91100, false, 4},
        {"from past the records", 9, 91100, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCatalogueSlot(kDay, c.from, c.t, false, true, c.byTime), c.want) << c.what;
    EXPECT_EQ(FindCatalogueSlot({}, 0, 90000, false, true, true), 0u);
    // A closing record with the same time as the match is taken with it.
    const HourRecords sameTime = {R(O, 80000), R(E, 90000), R(C, 90000)};
    EXPECT_EQ(FindCatalogueSlot(sameTime, 0, 90000, false, true, true), 2u);
}

TEST(CatalogueMerge, WholeAndCutRecordings)
{
    struct Case {
        const char* what;
        HourRecords target;
        CatalogueSpan span;
        bool setTimes;
        bool append;
        std::string want;
        int opening;
    };
    const Case cases[] = {
        {"a whole recording", {}, {91000, 92000}, false, true, "1@91000 128@91200 64@92000", 91000},
        {"a whole first recording stops before the next one", {}, {90020, 90530}, false, true,
         "1@90020 128@90100 64@90530", 90020},
        {"a cut at the start opens again at its key frame", {}, {90500, 90530}, true, true,
         "1@90500 128@90500 64@90530", 90500},
        {"a cut at the end closes at the span's end", {}, {91000, 91500}, true, true,
         "1@91000 128@91200 64@91500", 91000},
        {"a cut inside both edges", {}, {91100, 91130}, true, true, "1@91100 128@91130 64@91130", 91100},
        {"appended after what the copy already holds", {R(O, 90020), R(C, 90530)}, {91000, 92000}, false, true,
         "1@90020 64@90530 1@91000 128@91200 64@92000", 91000},
        {"placed by its start among earlier records", {R(O, 91000), R(C, 92000)}, {90020, 90530}, false, false,
         "1@90020 128@90100 64@90530 1@91000 64@92000", 90020},
    };
    for (const Case& c : cases) {
        const auto merged = MergeCatalogueRecords(kDay, c.target, c.span, c.setTimes, c.append);
        ASSERT_TRUE(merged) << c.what;
        EXPECT_EQ(Text(merged->records), c.want) << c.what;
        EXPECT_EQ(merged->openingTime, c.opening) << c.what;
    }
}

TEST(CatalogueMerge, OddHourFiles)
{
    EXPECT_FALSE(MergeCatalogueRecords({}, {}, {90000, 100000}, true, true)) << "an empty source gives nothing";
    // A recording whose closing record the recorder never wrote gets one.
    const auto open = MergeCatalogueRecords({R(O, 90000), R(E, 90100)}, {}, {90000, 93000}, true, true);
    ASSERT_TRUE(open);
    EXPECT_EQ(Text(open->records), "1@90000 128@90100 64@93000");
    // Only events, no opening record: the cut opens with a plain one, and
    // the event under way at its start is brought to it.
    const auto events = MergeCatalogueRecords({R(E, 90100), R(E, 90200)}, {}, {90130, 90300}, true, true);
    ASSERT_TRUE(events);
    EXPECT_EQ(Text(events->records), "1@90130 128@90130 128@90200 64@90300");
    // The repeated hour keeps its opening type.
    const auto repeated = MergeCatalogueRecords({R(OD, 10000), R(C, 13000)}, {}, {10500, 12000}, true, true);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(Text(repeated->records), "5@10500 64@12000");
}

} // namespace
} // namespace qarn::exporting
