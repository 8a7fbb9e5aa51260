#pragma once
// The time line's colours (0x00BBGGRR), in the order the skin hands them
// over, and the colour in which a segment is drawn.

#include "Viewer/playback/archive/TimeLineCatalogue.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qarn::playback {

constexpr uint32_t ColourOf(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

inline constexpr int kTimeLineColourCount = 38;
using TimeLineColours = std::array<uint32_t, kTimeLineColourCount>;

inline constexpr int kNormalColour = 6;      // "record_normal"
inline constexpr int kMotionColour = 7;      // "record_motion"
inline constexpr int kProtectedColour = 8;   // "record_passward"
inline constexpr int kSensorColour = 10;     // "sensor_occur"
inline constexpr uint32_t kPosSegmentColour = ColourOf(255, 255, 0);

// The defaults set at construction; the skin replaces those it supplies.
// Colours 25 and 26 have no default (0).
inline constexpr TimeLineColours kDefaultTimeLineColours = {
    ColourOf(255, 255, 255), ColourOf(255, 255, 255), ColourOf(200, 200, 200), ColourOf(200, 200, 200),
    ColourOf(210, 210, 210), ColourOf(255, 0, 0), ColourOf(230, 100, 210), ColourOf(25, 130, 255),
    ColourOf(0, 0, 0), ColourOf(253, 16, 237), ColourOf(255, 0, 0), ColourOf(86, 137, 199),
    ColourOf(150, 150, 10), ColourOf(86, 137, 199), ColourOf(86, 137, 199), ColourOf(130, 130, 130),
    ColourOf(230, 230, 230), ColourOf(19, 46, 78), ColourOf(255, 255, 255), ColourOf(255, 255, 255),
    ColourOf(255, 255, 255), ColourOf(255, 255, 255), ColourOf(255, 255, 255), ColourOf(200, 200, 200),
    0, 0, ColourOf(200, 200, 200), ColourOf(200, 200, 200),
    ColourOf(192, 220, 247), ColourOf(19, 46, 78), ColourOf(19, 46, 78), ColourOf(19, 46, 78),
    ColourOf(0, 0, 0), ColourOf(255, 255, 255), ColourOf(255, 255, 255), ColourOf(0, 0, 0),
    ColourOf(0, 0, 230), ColourOf(0, 0, 200)};

// Normal, motion and protected segments take their colours; a normal
// segment of a point-of-sale file is yellow; other kinds are not drawn.
inline std::optional<uint32_t> SegmentColour(const TimeLineItem& item, const TimeLineColours& colours)
{
    switch (item.kind) {
    case kSegmentNormal:
        return item.hasXml ? kPosSegmentColour : colours[kNormalColour];
    case kSegmentMotion:
        return colours[kMotionColour];
    case kSegmentProtected:
        return colours[kProtectedColour];
    default:
        return std::nullopt;
    }
}

} // namespace qarn::playback
