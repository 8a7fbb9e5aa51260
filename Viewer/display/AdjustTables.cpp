/*
 * Computes 256-entry lookup tables for brightness and contrast in whole-number arithmetic. Both
 * functions start from the identity table and overwrite the entries their percentage changes, so a
 * value that no branch handles stays as it was. Factors are scaled up by a power of two, and a
 * right shift removes the scale after the multiplication.
 */
#include "Viewer/display/AdjustTables.h"

namespace {

// Weights of the contrast curve, fixed by the program: for contrast c below
// 100 at index c, for c above 100 at index c - 100.
constexpr int kWeightBelow[100] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  9,  10, 11, 12, 12, 13, 14, 14, 15, 16, 16, 17, 17, 18, 18,
    19, 20, 20, 20, 21, 21, 22, 22, 22, 23, 23, 23, 23, 24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 25,
    25, 25, 25, 25, 25, 25, 25, 25, 24, 24, 24, 24, 24, 23, 23, 23, 22, 22, 22, 21, 21, 21, 20, 20, 19,
    19, 18, 18, 17, 17, 16, 15, 15, 14, 13, 13, 12, 11, 11, 10, 9,  8,  7,  7,  6,  5,  4,  3,  2,  1};

constexpr int kWeightAbove[100] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  9,  10, 11, 12, 12, 13, 14, 14, 15, 16, 16, 17, 17, 18, 18,
    19, 20, 20, 20, 21, 21, 22, 22, 22, 23, 23, 23, 23, 24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 25,
    25, 25, 25, 25, 25, 25, 25, 25, 26, 26, 26, 26, 26, 27, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30, 31,
    31, 32, 32, 33, 33, 34, 35, 35, 36, 36, 36, 37, 38, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};

constexpr int kMiddle = 128;

// The low byte of a value, as the curves keep it.
int LowByte(long long value)
{
    return static_cast<int>(value & 0xFF);
}

AdjustValues Identity()
{
    AdjustValues values;
    for (int i = 0; i < 256; ++i)
        values[i] = i;
    return values;
}

} // namespace

AdjustValues BrightnessValues(int brightness)
{
    AdjustValues values = Identity();
    if (brightness > 100 && brightness < 200) {
        // Moves a value towards 255 by a share of its distance: at 150, k is 128, and 100 becomes
        // 100 + (155 * 128 >> 8) = 177.
        const long long k = (brightness - 100) * 256 / 100;
        for (int i = 0; i < 256; ++i) {
            const int raised = i + LowByte(((255 - i) * k) >> 8);
            values[i] = raised >= 255 ? 255 : raised;
        }
    } else if (brightness > 0 && brightness < 100) {
        // Scales towards 0: at 50, k is 128 and 100 becomes 50.
        const long long k = brightness * 256 / 100;
        for (int i = 0; i < 256; ++i)
            values[i] = static_cast<int>((i * k) >> 8);
    }
    return values;
}

AdjustValues ContrastValues(int contrast)
{
    AdjustValues values = Identity();
    if (contrast == 100)
        return values;
    for (int i = 0; i < 256; ++i) {
        if (i == kMiddle)
            continue;
        if (contrast <= 0) {
            values[i] = kMiddle;
        } else if (contrast < 100) {
            // At contrast 50, k is 5242 * 25 = 131050, so 228 moves down by 49 to 179. The
            // division comes first and drops its remainder, which is part of the curve's exact
            // values.
            const long long k = (262144 / contrast) * kWeightBelow[contrast];
            if (i > kMiddle) {
                const long long d = ((i - 128) * k) >> 18;
                values[i] = i - d >= kMiddle ? i - LowByte(d) : kMiddle;
            } else {
                const long long d = ((127 - i) * k) >> 18;
                values[i] = i + d <= kMiddle ? i + LowByte(d) : kMiddle;
            }
        } else if (contrast < 200) {
            // The same form with a shift of 16 pushes values away from the middle: at 150, k is
            // again 131050, and 150 becomes 193 while 100 becomes 47.
            const long long k = (262144 / (200 - contrast)) * kWeightAbove[contrast - 100];
            if (i > kMiddle) {
                const long long d = ((i - 128) * k) >> 16;
                // The full d is compared before its low byte is used. At contrast 199 and i = 255,
                // d is 24892, whose low byte is a mere 60.
                values[i] = i + d >= 255 ? 255 : i + LowByte(d);
            } else {
                const long long d = ((127 - i) * k) >> 16;
                values[i] = i >= d ? i - LowByte(d) : 0;
            }
        } else {
            values[i] = i < kMiddle ? 0 : 255;
        }
    }
    return values;
}
