#pragma once
// Times of the search: milliseconds since midnight of the recording day,
// unsigned 32-bit, all ones for none.

#include <cstdint>
#include <cstdio>
#include <string>

namespace qarn::trovix {

constexpr uint32_t kNoTime = 0xFFFFFFFFu;

constexpr uint32_t TimeOfDay(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond = 0)
{
    return hour * 3600000u + minute * 60000u + second * 1000u + millisecond;
}

// "%02d : %02d : %02d": the result list's and the time box's form.
inline std::string TimeText(uint32_t time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u : %02u : %02u", time / 3600000u, time % 3600000u / 60000u,
                  time % 60000u / 1000u);
    return text;
}

} // namespace qarn::trovix
