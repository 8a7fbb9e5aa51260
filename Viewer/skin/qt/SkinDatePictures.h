#pragma once
// Date and time pictures. The skin file writes them the Windows way ("h"
// twelve-hour, "H" twenty-four-hour, "tt" the AM/PM marker, "yy" a
// two-digit year); QLocale formats by its own letters. The layout's own
// pictures come from the locale, in QLocale's letters.

#include <QLocale>
#include <QString>

#include <string_view>

// The QLocale format of a Windows picture: "tt" (or "t") becomes "AP", runs
// longer than their field are read as the field ("hhhh" the two-digit hour,
// "yyyyyyyy" the four-digit year), era letters are dropped and any other
// letter is kept as text.
QString QtPictureOfWindows(std::string_view picture);

// The locale's short-date picture with a year of four digits.
QString LayoutDateFormat(const QLocale& locale);
// The locale's time picture with seconds, without a time zone, and with
// twelve-hour hours of two digits.
QString LayoutTimeFormat(const QLocale& locale);
