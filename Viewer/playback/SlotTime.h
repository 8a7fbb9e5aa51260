#pragma once

// Times of day as one unsigned value that also tells the two runs of the hour
// that occurs twice when daylight-saving time ends:
//   (2 * hour + repeated) * 10,000,000 + minute * 60,000 + second * 1,000 + ms
// Dates travel separately. All bits set means "no time".

#include <cstdint>

using SlotTime = uint32_t;

constexpr SlotTime kNoSlotTime = 0xFFFFFFFFu;
constexpr uint32_t kSlotTimeHourSlot = 10000000;

void ComposeTimeMs(int hour, int minute, int second, int millisecond, int repeated, SlotTime& value);

// Splits a value; minutes, seconds or milliseconds pushed past their range by
// additions carry into the next units, and the hour wraps at 24.
void SplitTimeValue(SlotTime value, int& hour, int& minute, int& second, int& millisecond, int& repeated);
