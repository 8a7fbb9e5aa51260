#pragma once

// The year, month, day and hour lists of the view: the values that have
// recordings, each once and in ascending order, with the one to select.

#include "Platform/Volumes.h"

#include <string>
#include <vector>

namespace qarn::view {

struct DateList {
    std::vector<int> values;
    int selection = -1; // index of the selected value, -1 when it is absent
};

struct DateLists {
    DateList years;
    DateList months;
    DateList days;
    DateList hours;
};

// From the names of day folders ("YYYYMMDD", more after it allowed) and of
// the chosen day's recordings ("HHMMSSCC[d].qsf").
DateLists BuildDateLists(const std::vector<std::string>& dayFolders, const std::vector<std::string>& dayFiles,
    int year, int month, int day, int hour);

// The day folders "X:\QarnTech\Qarn\<prefix>*" on the searched drives c..z.
std::vector<std::string> ListDayFolders(const qarn::platform::Volumes& volumes, bool searchAllDrives,
    const std::string& prefix);
// The years from ten before `currentYear` to three after it that have a
// recording folder on some drive c..z with a root.
std::vector<int> YearsWithRecordings(const qarn::platform::Volumes& volumes, int currentYear);
// The recordings of one day on the searched drives.
std::vector<std::string> ListDayFiles(const qarn::platform::Volumes& volumes, bool searchAllDrives, int year,
    int month, int day);

} // namespace qarn::view
