#pragma once
// Where the hour columns of the time line lie in its zoomed images, and the
// conversions between times and image x. Each of the 48 hour slots (hour h
// is slot 2h, its repeated run slot 2h + 1) has a column at each zoom level
// or none; a repeated hour stands left of its plain hour.

#include "Viewer/playback/archive/TimeLineCatalogue.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qarn::playback {

inline constexpr int kZoomLevels = 3;
inline constexpr std::array<int, kZoomLevels> kZoomFactors = {1, 4, 8};

struct ColumnSpan {
    int32_t x0 = -1;   // left image x, −1 when the slot has no column
    int32_t x1 = -1;   // right image x (outside the column)
    bool Present() const { return x0 >= 0; }
    bool Contains(int x) const { return Present() && x0 <= x && x < x1; }
};

// 24 plus one for every repeated hour loaded whose plain hour also holds
// segments of any camera.
int CountColumns(const TimeLineCatalogue& catalogue);

class TimeLineColumns {
public:
    TimeLineColumns();

    // Lays the columns out over a ruler `rulerWidth` pixels wide at zoom 0.
    // A plain hour beside a loaded repeated hour keeps its column only when
    // a camera below `channelCount` has a segment in it.
    void Layout(const TimeLineCatalogue& catalogue, int channelCount, int rulerWidth);

    int Count() const { return m_count; }
    const ColumnSpan& Span(int slot, int zoom) const { return m_spans[slot][zoom]; }
    bool HasColumn(int slot) const { return m_spans[slot][0].Present(); }

    // The image x of time `t` (a full SlotTime, or milliseconds within the
    // hour) in the column of `slot`; none when the slot has no column.
    std::optional<int> TimeToX(int slot, uint32_t t, int zoom) const;
    // The time at image x in the column of `slot`; a column without width
    // gives the slot's first moment.
    uint32_t XToTime(int slot, int x, int zoom) const;
    // The slot whose column holds x; when none does, the nearest column's.
    // None when there are no columns at all.
    std::optional<int> SlotAt(int x, int zoom) const;
    // XToTime on SlotAt.
    std::optional<uint32_t> TimeAt(int x, int zoom) const;

private:
    std::array<std::array<ColumnSpan, kZoomLevels>, kHourForms> m_spans;
    int m_count = 24;
};

} // namespace qarn::playback
