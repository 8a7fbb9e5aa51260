#include "Viewer/common/UtcOffsetTable.h"

namespace {

constexpr int64_t kDay = 86400;

long OffsetOf(int64_t utc)
{
    const std::time_t when = static_cast<std::time_t>(utc);
    std::tm local{};
    return localtime_r(&when, &local) != nullptr ? local.tm_gmtoff : 0;
}

} // namespace

void UtcOffsetTable::Add(int64_t from, long offset)
{
    if (m_count < kCapacity)
        m_changes[m_count++] = Change{from, offset};
}

void UtcOffsetTable::Prepare(std::time_t from)
{
    m_count = 0;
    const int64_t start = static_cast<int64_t>(from) - kDay;
    const int64_t end = static_cast<int64_t>(from) + kYearsAhead * 366 * kDay;
    long current = OffsetOf(start);
    Add(INT64_MIN, current);
    // Zones change their offset at most about twice a year and never twice
    // within a day: step a day at a time, then find the changing second.
    for (int64_t day = start + kDay; day <= end && m_count < kCapacity; day += kDay) {
        const long next = OffsetOf(day);
        if (next == current)
            continue;
        int64_t before = day - kDay; // still `current`
        int64_t after = day; // already `next`
        while (after - before > 1) {
            const int64_t middle = before + (after - before) / 2;
            (OffsetOf(middle) == current ? before : after) = middle;
        }
        Add(after, next);
        current = next;
    }
}

long UtcOffsetTable::OffsetAt(int64_t utc) const
{
    for (size_t i = m_count; i > 0; --i)
        if (m_changes[i - 1].from <= utc)
            return m_changes[i - 1].offset;
    return 0;
}
