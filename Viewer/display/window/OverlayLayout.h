#pragma once

// Where a video window writes its overlay texts: seven items, each with an
// offset from the display's left or top edge (a negative one counts from the
// right or bottom edge). An item placed at (0, 0) is not drawn.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::display {

enum class OverlayItem { Title = 0, Date, Time, Daylight, Counter, AudioMarker, Deinterlace };
inline constexpr int kOverlayItems = 7;

struct OverlayPoint {
    int x = 0;
    int y = 0;
    bool operator==(const OverlayPoint&) const = default;
};

// The offsets of the two variants.
std::array<OverlayPoint, kOverlayItems> OverlayOffsets(bool oemLayout);

// The positions of the items in a display of the given size.
std::array<OverlayPoint, kOverlayItems> OverlayPositions(const std::array<OverlayPoint, kOverlayItems>& offsets,
    int displayWidth, int displayHeight);

// One text to draw: its black shadow goes at (x, y), the text itself at
// (x - 1, y - 1). Colours are 0x00BBGGRR.
struct OverlayText {
    int x = 0;
    int y = 0;
    std::string text;
    uint32_t colour = 0;
};

inline constexpr uint32_t kOverlayTextColour = 0xFFFFFF;
inline constexpr uint32_t kAudioMarkerColour = 0x00FAFF;

struct OverlayContent {
    std::string title, time, date, daylight, counter;
    bool audioMarker = false;
};

// The texts to draw, in drawing order: title, "<A>", time, date, counter,
// daylight marker; empty texts and items at (0, 0) are left out.
std::vector<OverlayText> OverlayTexts(const std::array<OverlayPoint, kOverlayItems>& positions,
    const OverlayContent& content);

} // namespace qarn::display
