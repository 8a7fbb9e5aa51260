/*
 * Turns the fixed offsets of a layout variant into pixel positions, then pairs those positions
 * with texts and colours. Both arrays are indexed by the numeric value of OverlayItem, so the
 * enum's order and the two offset tables must change together. The result is only a list; nothing
 * is drawn here.
 */
#include "Viewer/display/window/OverlayLayout.h"

namespace qarn::display {

std::array<OverlayPoint, kOverlayItems> OverlayOffsets(bool oemLayout)
{
    if (oemLayout)
        return {{{8, 6}, {8, -16}, {8, -16}, {8, -16}, {0, 0}, {9, 22}, {-40, -16}}};
    return {{{8, 6}, {0, 0}, {8, -16}, {90, -16}, {68, -16}, {9, 22}, {-40, -16}}};
}

std::array<OverlayPoint, kOverlayItems> OverlayPositions(const std::array<OverlayPoint, kOverlayItems>& offsets,
    int displayWidth, int displayHeight)
{
    std::array<OverlayPoint, kOverlayItems> positions{};
    for (int i = 0; i < kOverlayItems; ++i) {
        const OverlayPoint& d = offsets[static_cast<size_t>(i)];
        // In a display 240 high, an offset of -16 gives y = 224.
        positions[static_cast<size_t>(i)] = {d.x >= 0 ? d.x : displayWidth + d.x, d.y >= 0 ? d.y : displayHeight + d.y};
    }
    return positions;
}

std::vector<OverlayText> OverlayTexts(const std::array<OverlayPoint, kOverlayItems>& positions,
    const OverlayContent& content)
{
    std::vector<OverlayText> texts;
    auto add = [&](OverlayItem item, const std::string& text, uint32_t colour) {
        const OverlayPoint& p = positions[static_cast<size_t>(item)];
        // A zero offset pair stays (0, 0) and so switches its item off: Counter in the oem layout,
        // Date in the other.
        if (p == OverlayPoint{} || text.empty())
            return;
        texts.push_back({p.x, p.y, text, colour});
    };
    add(OverlayItem::Title, content.title, kOverlayTextColour);
    if (content.audioMarker)
        add(OverlayItem::AudioMarker, "<A>", kAudioMarkerColour);
    add(OverlayItem::Time, content.time, kOverlayTextColour);
    add(OverlayItem::Date, content.date, kOverlayTextColour);
    add(OverlayItem::Counter, content.counter, kOverlayTextColour);
    add(OverlayItem::Daylight, content.daylight, kOverlayTextColour);
    return texts;
}

} // namespace qarn::display
