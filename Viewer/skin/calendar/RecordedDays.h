#pragma once
// Which days of a month hold recordings, searched on every drive C: to Z:
// under "\QarnTech\Qarn": bit d - 1 of the mask is set when a day folder
// YYYYMMDD of the month holds at least one ".qsf" file.

#include <cstdint>
#include <string_view>

namespace qarn::platform {
class Volumes;
}

// `monthKey`: a date as "YYYYMMDD" (only the year and month are read).
int32_t GetRecordedDayMask(const qarn::platform::Volumes& volumes, std::string_view monthKey);
