#pragma once
// The value forms of the skin file: integers, colours, points, rectangles,
// fixed-width texts, and the geometry of a cut from a source image.

#include "Viewer/skin/model/SkinRecords.h"

#include <optional>
#include <string>
#include <string_view>

// Decimal: leading blanks, an optional sign, digits up to the first other
// character; empty or non-numeric text gives 0; out of range saturates.
int ParseSkinInt(std::string_view text);

// "#RRGGBB" (bits above the low 24 dropped) or bare hexadecimal already in
// 0xBBGGRR order. Text that does not parse gives 0.
SkinColor ParseSkinColor(std::string_view text);

// Reads up to `count` comma-separated integers into `out` in order, as
// "%d,%d,..." would: it stops at the first field that does not parse and
// leaves that field and the later ones as they were. Returns the number read.
int ScanSkinInts(std::string_view text, int* const* out, int count);

// The largest coordinate, size or count a skin may give: every edge, width
// and font height stays within +-kSkinLimit, so sums and negations of them
// never overflow.
inline constexpr int kSkinLimit = 32767;

// A size read from a skin held within low..high.
int ClampSkinSize(int value, int low, int high);

// A timer interval read from a skin: 0 stays 0 (the reader's default
// applies), anything else is at least 1 ms.
int ClampSkinInterval(int value);

// A negative right becomes left - right * widthFactor, a positive right
// right + 1, 0 stays; likewise the bottom, without the factor. Saturates.
void NormaliseSkinRect(SkinRect& rect, int widthFactor);

// At most width - 1 bytes of `text`, cut back to a whole UTF-8 character.
std::string FixedSkinText(std::string_view text, size_t width);

// The part of `cut` that lies inside a source picture of width x height;
// none when nothing of it does.
std::optional<SkinRect> ClipSkinCut(const SkinRect& cut, int width, int height);
