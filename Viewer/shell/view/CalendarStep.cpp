/*
 * Works out calendar moves and the geometry of the template calendar from plain numbers, keeping
 * no state. A step first settles month and year, then fits the day to the month reached, so day
 * steps stop at the month's ends instead of running into the next month.
 */
#include "Viewer/shell/view/CalendarStep.h"

#include <algorithm>

namespace qarn::view {
namespace {

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2038;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

int DaysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 0, which also keeps the table index in range.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<CalendarDate> StepCalendar(const CalendarDate& shown, int yearStep, int monthStep, int dayStep)
{
    int month = shown.month + monthStep;
    int year = shown.year + yearStep;
    // Steps of more than a year carry over as well.
    year += (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    // Tested after the months have carried: December 2038 plus one month gives 2039 and is
    // refused.
    if (year < kFirstYear || year > kLastYear) {
        return std::nullopt;
    }
    // The added 12 keeps the remainder from going negative: month 0 becomes 12, matching the year
    // already taken off.
    month = ((month - 1) % 12 + 12) % 12 + 1;
    // The month is now within 1..12, so the upper bound is at least 28 and the clamp is valid.
    // January 31 plus one month gives February 28, or 29 in a leap year.
    const int day = std::clamp(shown.day + dayStep, 1, DaysInMonth(year, month));
    return CalendarDate{year, month, day};
}

PixelRect TemplateCalendarRect(int languageIndex)
{
    constexpr int kLeft = 47;
    constexpr int kTop = 415;
    constexpr int kHeight = 141;
    int width = 200;
    switch (languageIndex) {
    case 1:
    case 2:
        width = 267;
        break;
    case 3:
        width = 189;
        break;
    case 4:
    case 5:
        width = 162;
        break;
    case 6:
        width = 195;
        break;
    default:
        break;
    }
    return {kLeft, kTop, kLeft + width, kTop + kHeight};
}

bool OpensTemplateCalendar(int clickX, int pickerWidth)
{
    // The right edge itself is excluded: a picker 200 wide answers true for 172..199.
    return clickX >= pickerWidth - kCalendarOpenerWidth && clickX < pickerWidth;
}

} // namespace qarn::view
