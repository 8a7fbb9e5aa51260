#pragma once

// Stepping the calendar by years, months and days, and the days of a month.

#include "Viewer/state/PixelRect.h"

#include <optional>

namespace qarn::view {

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};

int DaysInMonth(int year, int month);

// The date the calendar moves to from `shown`; none when the year would
// leave 1970..2038, where the calendar stays. A day the month lacks steps
// back to the month's last day; a day below 1 becomes the first.
std::optional<CalendarDate> StepCalendar(const CalendarDate& shown, int yearStep, int monthStep, int dayStep);

// The template calendar's place below the date picker: its width follows
// the user-interface language (the languages' indices).
PixelRect TemplateCalendarRect(int languageIndex);
// A click this far from the date picker's right edge opens the template
// calendar instead of the picker's own field.
inline constexpr int kCalendarOpenerWidth = 28;
bool OpensTemplateCalendar(int clickX, int pickerWidth);

} // namespace qarn::view
