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

// Milliseconds from `from` to `to`, negative when `to` lies before it. Values
// of different hour slots count whole hours between the slots: the next run
// of an hour (the next hour, or the repeated run of the same hour) is one
// hour on. A value whose minutes ran past 59 within its slot (a recording that
// began in the hour before) lies that far into the next hour, so 09:60:00
// of one recording and 10:00:01 of the next are one second apart.
int64_t SlotSpan(SlotTime to, SlotTime from);

// `value` moved by `ms` milliseconds. Moved before the start of its hour slot
// it goes on in the hour before (the first run of the hour for a repeated
// run); never before 00:00:00.000.
SlotTime SlotMove(SlotTime value, int32_t ms);
