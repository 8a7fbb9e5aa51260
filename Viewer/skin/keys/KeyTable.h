#pragma once
// The keys of the keyboard picture: their rectangles relative to the
// picture's top-left corner and what each one does.

#include <array>

namespace keys {

struct KeyRect {
    int x, y, width, height;
};

constexpr int kKeyCount = 55;
constexpr int kPictureWidth = 488;
constexpr int kPictureHeight = 165;

// Keys 0..47 type character k of this string (the last, the space bar, a blank).
constexpr char kLayout[] = "`1234567890-=\\QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./ ";

enum SpecialKey {
    kSpace = 47,
    kBackspace = 48,
    kCapsLock = 49,
    kEnterTop = 50,
    kEnterBottom = 51,
    kShiftLeft = 52,
    kShiftRight = 53,
    kLanguage = 54,
};

const std::array<KeyRect, kKeyCount>& KeyRects();

// The first key, in index order, whose rectangle holds the point (edges
// included); -1 for none.
int HitTest(int x, int y);

// The keys that type: the characters and Backspace.
constexpr bool TypesCharacter(int key) { return key >= 0 && key <= kBackspace && key != kSpace; }

// Space, both shifts and the language key do not react in any input kind.
constexpr bool IsInert(int key)
{
    return key == kSpace || key == kShiftLeft || key == kShiftRight || key == kLanguage;
}

constexpr bool IsEnter(int key) { return key == kEnterTop || key == kEnterBottom; }

// The post-processing program's input kinds: which keys a kind accepts and
// whether it shows the text as one "*" per byte. -1 is the password kind.
bool KindAccepts(int kind, int key);
bool KindMasks(int kind);

// The mode key may switch Hangul mode on only under a locale that has no
// language number of the program's own (Korean among them).
bool HangulModeAllowed(unsigned lcid);

}  // namespace keys
