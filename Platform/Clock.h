#pragma once
// The clock paced code reads and sleeps on, injectable so tests run fast and
// repeatably. Code takes a Clock& (default: SystemClock()).

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qarn::platform {

// SYSTEMTIME fields, plus the daylight flag of the local zone.
struct LocalTime {
    int year = 1970; // 1601..30827
    int month = 1; // 1..12
    int dayOfWeek = 4; // 0 = Sunday
    int day = 1; // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    bool daylight = false; // daylight-saving time in force
    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // timeGetTime / GetTickCount: milliseconds of a monotonic clock, wrapping at 2^32.
    uint32_t TickMs() { return static_cast<uint32_t>(TickMs64()); }
    virtual uint64_t TickMs64() = 0;
    // GetLocalTime, in the process's time zone (TZ).
    virtual LocalTime Now() = 0;
    // Sleep(ms).
    virtual void Sleep(uint32_t ms) = 0;
};

// The real clock: CLOCK_MONOTONIC, CLOCK_REALTIME + localtime_r, nanosleep.
Clock& SystemClock();

// Converts seconds since 1970 (UTC) and milliseconds to local time (TZ).
LocalTime ToLocalTime(int64_t unixSeconds, int milliseconds);

// A clock tests drive. Time starts at `startTickMs` and the local time at
// `startLocal`; both move only by Advance (or by Sleep in Advance mode).
//  - SleepMode::Advance: Sleep(ms) moves the clock on by ms and returns.
//  - SleepMode::Block: Sleep(ms) blocks until another thread has Advance()d
//    the clock by ms (tests wait for Sleepers() to see a thread asleep).
class FakeClock : public Clock {
public:
    enum class SleepMode { Advance, Block };
    explicit FakeClock(SleepMode mode = SleepMode::Advance, uint64_t startTickMs = 1000,
        LocalTime startLocal = { 2024, 1, 5, 5, 9, 0, 0, 0, false });

    uint64_t TickMs64() override;
    LocalTime Now() override; // startLocal + elapsed (calendar arithmetic in UTC, daylight kept)
    void Sleep(uint32_t ms) override;

    void Advance(uint64_t ms);
    void SetLocalTime(const LocalTime& now); // from now on, Now() counts from here
    int Sleepers() const; // threads blocked in Sleep (Block mode)

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    SleepMode m_mode;
    uint64_t m_tick;
    uint64_t m_localBaseTick;
    LocalTime m_localBase;
    int m_sleepers = 0;
};

} // namespace qarn::platform
