#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// The local time's offset from UTC over the years ahead, prepared once from
// the time zone rules (localtime_r) and then read without any call into the
// C library, so a signal handler can stamp local time correctly across
// daylight-saving changes.
class UtcOffsetTable {
public:
    static constexpr size_t kCapacity = 96;
    static constexpr int64_t kYearsAhead = 20;

    // Records the offset in force at `from` (less a day, for a clock that is
    // set back) and every change within kYearsAhead years after it, each to
    // the second. Changes past the capacity are left out: the last offset
    // recorded then holds on.
    void Prepare(std::time_t from);

    // Seconds east of UTC at `utc`; 0 before Prepare. Async-signal-safe.
    long OffsetAt(int64_t utc) const;

    size_t Size() const { return m_count; }

private:
    struct Change {
        int64_t from; // first UTC second of this offset
        long offset;
    };
    void Add(int64_t from, long offset);

    Change m_changes[kCapacity] = {};
    size_t m_count = 0;
};
