/*
 * Formats the speed as a power of two, so 2 gives "x   4  " and -2 gives "x1/4  "; without a
 * string table the Japanese OEM case shows the numbers too.
 */
#include "Viewer/shell/commands/SpeedText.h"

#include <cstdio>

namespace qarn::commands {

std::string SpeedText(int speed, bool oemJapanese, const StringTable& strings)
{
    if (speed < -3 || speed > 3) {
        return {};
    }
    if (oemJapanese && speed >= 2 && strings) {
        return strings(speed == 2 ? kMidSpeedString : kHighSpeedString);
    }
    char text[16];
    if (speed >= 0) {
        std::snprintf(text, sizeof text, "x%4d  ", 1 << speed);
    } else {
        std::snprintf(text, sizeof text, "x1/%d  ", 1 << -speed);
    }
    return text;
}

} // namespace qarn::commands
