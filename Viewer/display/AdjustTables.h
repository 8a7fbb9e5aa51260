#pragma once

#include <array>

// The lookup values of the brightness and contrast steps of picture
// adjustment: entry i is the new value of a channel value i.
using AdjustValues = std::array<int, 256>;

// Brightness in percent, 0 < brightness < 200; 100 leaves every value.
AdjustValues BrightnessValues(int brightness);

// Contrast in percent; 100 leaves every value, 0 or less gives 128
// everywhere, 200 or more splits at 128 into 0 and 255 (128 itself stays).
AdjustValues ContrastValues(int contrast);
