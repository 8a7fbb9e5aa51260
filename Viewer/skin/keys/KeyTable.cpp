/*
 * Keeps the geometry of the keyboard picture and the rules on which keys an input kind or a locale
 * allows. A key's index ties the rectangles, kLayout and SpecialKey together, so all three must
 * change in step.
 */
#include "Viewer/skin/keys/KeyTable.h"

namespace keys {
namespace {

constexpr std::array<KeyRect, kKeyCount> MakeKeyRects()
{
    std::array<KeyRect, kKeyCount> rects{};
    struct Row {
        int first, count, x, y;
    };
    // The rows fill keys 0 to 46 at a pitch of 32 pixels: key 14 (Q) starts at x 52, key 15 (W) at
    // 84.
    constexpr Row rows[] = { { 0, 14, 4, 4 }, { 14, 12, 52, 36 }, { 26, 11, 68, 68 }, { 37, 10, 84, 100 } };
    for (const Row& row : rows)
        for (int column = 0; column < row.count; ++column)
            rects[row.first + column] = { row.x + 32 * column, row.y, 30, 30 };
    rects[kSpace] = { 116, 132, 254, 30 };
    rects[kBackspace] = { 452, 4, 30, 30 };
    rects[kCapsLock] = { 4, 68, 62, 30 };
    // Enter is two rectangles meeting at y 68; on that shared edge HitTest answers the top one,
    // which has the lower index.
    rects[kEnterTop] = { 436, 36, 46, 32 };
    rects[kEnterBottom] = { 420, 68, 62, 30 };
    rects[kShiftLeft] = { 4, 100, 78, 30 };
    rects[kShiftRight] = { 404, 100, 78, 30 };
    rects[kLanguage] = { 372, 132, 46, 30 };
    return rects;
}

constexpr std::array<KeyRect, kKeyCount> kRects = MakeKeyRects();

}  // namespace

const std::array<KeyRect, kKeyCount>& KeyRects() { return kRects; }

int HitTest(int x, int y)
{
    const auto& rects = KeyRects();
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyRect& r = rects[key];
        // With both edges included key 0 covers x 4 to 34; key 1 starts at 36, so x 35 hits
        // neither.
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height)
            return key;
    }
    return -1;
}

bool KindAccepts(int kind, int key)
{
    // Keys 1 to 10 are the characters 1 to 9 and then 0 in kLayout.
    const bool digit = key >= 1 && key <= 10;
    const bool confirms = key == kBackspace || IsEnter(key);
    switch (kind) {
    case 0:
    case 4:
        return true;
    case 5:
        return digit || confirms;
    case 6:
    case 8:
    case 10:
    case 11:
        // Digits, the comma (44), the full stop (45).
        return digit || key == 44 || key == 45 || confirms;
    // Also the password kind, -1: characters, Backspace and Enter pass, and Caps Lock is refused,
    // unlike on the viewer's keyboard.
    default:
        return key != kSpace && key != kCapsLock && key != kShiftLeft && key != kShiftRight && key != kLanguage;
    }
}

bool KindMasks(int kind)
{
    switch (kind) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return false;
    // Unlisted kinds, -1 among them, are masked.
    default:
        return true;
    }
}

bool HangulModeAllowed(unsigned lcid)
{
    // The locales with a language number of their own.
    constexpr unsigned kNumbered[] = { 1033, 1028, 2052, 1041, 1029, 1030, 1043, 3082, 1036, 1031, 1040, 1035, 1049,
        1046, 2058 };
    for (const unsigned numbered : kNumbered) {
        if (numbered == lcid)
            return false;
    }
    // An unlisted locale is allowed: 1042 gives true, 1033 false.
    return true;
}

}  // namespace keys
