#pragma once

// The speed text shown next to the transport buttons: "x   1  " .. "x   8  "
// for speeds 0..3, "x1/2  " .. "x1/8  " for -1..-3. The OEM build in
// Japanese shows the string-table texts "Mid Speed" and "High Speed" for
// speeds 2 and 3.

#include <functional>
#include <string>

namespace qarn::commands {

inline constexpr int kMidSpeedString = 63214;
inline constexpr int kHighSpeedString = 63215;

using StringTable = std::function<std::string(int id)>;

// Speeds outside -3..3 give an empty text.
std::string SpeedText(int speed, bool oemJapanese, const StringTable& strings);

// The speed of a speed-slider position (0..6).
inline int SpeedOfSliderPosition(int position)
{
    return position - 3;
}

} // namespace qarn::commands
