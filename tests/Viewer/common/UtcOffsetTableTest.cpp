#include "Viewer/common/UtcOffsetTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets TZ for the test's lifetime and puts the previous value back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* saved = std::getenv("TZ");
        m_saved = saved != nullptr ? saved : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        setenv("TZ", m_saved.c_str(), 1);
        tzset();
    }

private:
    std::string m_saved;
};

long SystemOffset(int64_t utc)
{
    const std::time_t when = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&when, &local);
    return local.tm_gmtoff;
}

constexpr int64_t kJanuary2024 = 1704067200; // 2024-01-01 00:00:00 UTC
constexpr int64_t kHour = 3600;

TEST(UtcOffsetTable, FollowsEveryChangeOfTheZoneToTheSecond)
{
    const struct {
        const char* zone;
        size_t changes; // within the 20 years after the start
    } cases[] = {
        {"UTC0", 0},
        {"NPT-5:45", 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 40},
        {"EST5EDT,M3.2.0,M11.1.0", 40},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        ZoneScope zone(c.zone);
        UtcOffsetTable table;
        table.Prepare(static_cast<std::time_t>(kJanuary2024));
        EXPECT_EQ(table.Size(), c.changes + 1);

        // Every hour of the years covered, and each second around a change.
        long previous = SystemOffset(kJanuary2024);
        int mismatches = 0;
        for (int64_t t = kJanuary2024; t < kJanuary2024 + 20 * 365 * 24 * kHour; t += kHour) {
            if (SystemOffset(t) != previous) {
                for (int64_t s = t - kHour; s <= t; ++s)
                    mismatches += table.OffsetAt(s) != SystemOffset(s);
                previous = SystemOffset(t);
            }
            mismatches += table.OffsetAt(t) != SystemOffset(t);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(UtcOffsetTable, KnownChangesOfCentralEurope)
{
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    UtcOffsetTable table;
    table.Prepare(static_cast<std::time_t>(kJanuary2024));
    // Summer time began on 2024-03-31 at 01:00 UTC and ended on 2024-10-27
    // at 01:00 UTC.
    constexpr int64_t kSpring = 1711846800;
    constexpr int64_t kAutumn = 1729990800;
    EXPECT_EQ(table.OffsetAt(kSpring - 1), kHour);
    EXPECT_EQ(table.OffsetAt(kSpring), 2 * kHour);
    EXPECT_EQ(table.OffsetAt(kAutumn - 1), 2 * kHour);
    EXPECT_EQ(table.OffsetAt(kAutumn), kHour);
    // A clock set back a little before the start still gets the offset.
    EXPECT_EQ(table.OffsetAt(kJanuary2024 - kHour), kHour);
}

TEST(UtcOffsetTable, EmptyTableAnswersUtc)
{
    EXPECT_EQ(UtcOffsetTable{}.OffsetAt(kJanuary2024), 0);
}

} // namespace
