/*
 * Supplies the system's clock and a hand-driven one behind the same interface, with the calendar
 * arithmetic the second needs. FakeClock keeps one tick count under a mutex; its local time is
 * derived on each call as a base plus the ticks since that base was set. Blocked sleepers wait on
 * that count, so a change to it must be followed by a notify.
 */
#include "Platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace qarn::platform {
namespace {

class RealClock : public Clock {
public:
    uint64_t TickMs64() override
    {
        timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    }

    LocalTime Now() override
    {
        timespec ts {};
        clock_gettime(CLOCK_REALTIME, &ts);
        return ToLocalTime(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
    }

    void Sleep(uint32_t ms) override
    {
        // The nanosecond part must stay below one second, hence the split: 1500 ms becomes 1 s and
        // 500000000 ns.
        timespec ts { static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L };
        // nanosleep writes the time left back into ts, so a sleep cut short by a signal resumes
        // instead of starting over.
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) { }
    }
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years run from March, which puts the leap day last: January 1970 counts as month 10 of 1969.
    // For 1970-01-01 era is 4, yoe 369, doy 306 and doe 135080, so the result is 584388 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. On the last day of an era, 146096, this gives
    // 145999 / 365 = 399; without the final term it would reach 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Local time fields as a count of milliseconds (calendar arithmetic only).
int64_t ToMs(const LocalTime& t)
{
    const int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.milliseconds;
}

LocalTime FromMs(int64_t ms, bool daylight)
{
    LocalTime t;
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    // Division truncates towards zero, so negative times need a borrow: -1 ms becomes day -1 with
    // 86399999 ms, the last millisecond of 1969.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    CivilFromDays(days, t.year, t.month, t.day);
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.milliseconds = static_cast<int>(rest % 1000);
    t.daylight = daylight;
    return t;
}

} // namespace

Clock& SystemClock()
{
    static RealClock clock;
    return clock;
}

LocalTime ToLocalTime(int64_t unixSeconds, int milliseconds)
{
    const auto seconds = static_cast<time_t>(unixSeconds);
    tm local {};
    localtime_r(&seconds, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.dayOfWeek = local.tm_wday;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.milliseconds = milliseconds;
    // tm_isdst is negative when the zone's state is unknown, which counts as no daylight time.
    t.daylight = local.tm_isdst > 0;
    return t;
}

FakeClock::FakeClock(SleepMode mode, uint64_t startTickMs, LocalTime startLocal)
    : m_mode(mode)
    , m_tick(startTickMs)
    , m_localBaseTick(startTickMs)
    , m_localBase(startLocal)
{
}

uint64_t FakeClock::TickMs64()
{
    std::lock_guard lock(m_mutex);
    return m_tick;
}

LocalTime FakeClock::Now()
{
    std::lock_guard lock(m_mutex);
    // With a base of 09:00 set at tick 1000, tick 61000 gives 09:01. The weekday is recomputed
    // from the date, so the base's own is not used.
    return FromMs(ToMs(m_localBase) + static_cast<int64_t>(m_tick - m_localBaseTick), m_localBase.daylight);
}

void FakeClock::Sleep(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    if (m_mode == SleepMode::Advance) {
        m_tick += ms;
        lock.unlock();
        m_cv.notify_all();
        return;
    }
    const uint64_t wake = m_tick + ms;
    ++m_sleepers;
    m_cv.notify_all();
    // The condition is checked again at each wake-up, so an Advance that is too short leaves the
    // thread asleep. Several short ones add up, and Sleep(0) returns at once.
    m_cv.wait(lock, [&] { return m_tick >= wake; });
    // Runs once the woken thread has the mutex again, so Sleepers() may still count it just after
    // Advance returns.
    --m_sleepers;
}

void FakeClock::Advance(uint64_t ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_tick += ms;
    }
    m_cv.notify_all();
}

void FakeClock::SetLocalTime(const LocalTime& now)
{
    std::lock_guard lock(m_mutex);
    m_localBase = now;
    // Both base fields change together; with the old tick, the time already elapsed would be added
    // to the new local time.
    m_localBaseTick = m_tick;
}

int FakeClock::Sleepers() const
{
    std::lock_guard lock(m_mutex);
    return m_sleepers;
}

} // namespace qarn::platform
