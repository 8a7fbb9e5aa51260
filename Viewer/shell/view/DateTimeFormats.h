#pragma once

// The on-screen date and time pictures built from the locale's own: the
// short date with the weekday appended and four-digit years, the time with
// two-digit hours.

#include <string>
#include <string_view>

namespace qarn::view {

// Every run of 'y' becomes "yyyy"; " ddd" is appended first.
std::string BuildDateFormat(std::string_view shortDatePicture);
// Every run of 'h' becomes "hh".
std::string BuildTimeFormat(std::string_view timePicture);

} // namespace qarn::view
