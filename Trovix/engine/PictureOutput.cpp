/*
 * Turns a time of day and the recording's facts into a stamp, a file name and a printed title,
 * keeping no state.
 */
#include "Trovix/engine/PictureOutput.h"

#include <cctype>
#include <cstdio>

namespace qarn::trovix {

RecordingStamp StampAt(int year, int month, int day, uint32_t timeOfDay)
{
    // 45296789 ms gives 12:34:56.789; a time past 24 hours wraps to the next day's hour without
    // changing the date.
    return { year, month, day, int(timeOfDay / 3600000u % 24u), int(timeOfDay / 60000u % 60u),
        int(timeOfDay / 1000u % 60u), int(timeOfDay % 1000u) };
}

std::string SaveImageName(const RecordingStamp& s, int camera)
{
    char name[64];
    std::snprintf(name, sizeof name, "%4d%02d%02d-%02d%02d%02d.%03d-%02i", s.year, s.month, s.day, s.hour, s.minute,
        s.second, s.millisecond, camera);
    return name;
}

std::string PrintTitle(const std::string& cameraText)
{
    const size_t point = cameraText.find('.');
    if (point == 0 || point == std::string::npos || point > 2)
        return cameraText;
    int number = 0;
    for (size_t i = 0; i < point; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(cameraText[i])))
            return cameraText;
        number = number * 10 + (cameraText[i] - '0');
    }
    // "3.Gate" prints as "Gate", while "17.Gate" stays whole.
    return number >= 1 && number <= 16 ? cameraText.substr(point + 1) : cameraText;
}

} // namespace qarn::trovix
