/*
 * Shares the ruler out among the hour slots that have a column, and converts between image x and
 * time. Layout fills the spans for each slot and zoom level, and the conversions only read them,
 * so it must run again whenever the catalogue or ruler width changes. TimeAt first picks a slot
 * with SlotAt, then a time inside it with XToTime.
 */
#include "Viewer/playback/windows/TimeLineColumns.h"

#include "Viewer/playback/archive/ArchiveTime.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace qarn::playback {
namespace {

// The hour's last millisecond maps to the column's right edge, while a pick at that edge gives at
// most 59:59.000 and so stays within the hour.
constexpr double kLastMsOfHour = 3'599'999.0;
constexpr double kPickSpan = 3'599'000.0;

bool AnyCameraHasSegments(const TimeLineCatalogue& catalogue, int slot, int cameras)
{
    if (slot < 0)
        return false;
    for (int camera = 0; camera < cameras; ++camera) {
        if (!catalogue.Segments(slot, camera).empty())
            return true;
    }
    return false;
}

// The right edge is outside the column, so x == x1 is already one pixel away.
int Distance(const ColumnSpan& span, int x)
{
    if (x < span.x0)
        return span.x0 - x;
    if (x >= span.x1)
        return x - span.x1 + 1;
    return 0;
}

} // namespace

int CountColumns(const TimeLineCatalogue& catalogue)
{
    int count = 0;
    for (int slot = 0; slot < kHourForms; ++slot) {
        // The plain slot counts in any case, so a repeated hour adds a column only if the slot
        // before it has segments.
        if (catalogue.Slot(slot).repeated == 1)
            count += AnyCameraHasSegments(catalogue, slot - 1, kMaxChannels) ? 1 : 0;
        else
            count += slot % 2 == 0 ? 1 : 0;
    }
    return count;
}

TimeLineColumns::TimeLineColumns()
{
    for (auto& zooms : m_spans)
        zooms.fill(ColumnSpan{});
}

void TimeLineColumns::Layout(const TimeLineCatalogue& catalogue, int channelCount, int rulerWidth)
{
    m_count = CountColumns(catalogue);
    std::array<double, kZoomLevels> width{};
    // A ruler of 960 pixels with 24 columns gives widths of 40, 160 and 320.
    for (int z = 0; z < kZoomLevels; ++z)
        width[z] = m_count > 0 ? static_cast<double>(rulerWidth) * kZoomFactors[z] / m_count : 0.0;

    int column = 0;
    // Neighbours compute their shared edge from the same product, so truncation leaves no gap: at
    // width 41.67 the first two columns are [0, 41) and [41, 83).
    auto take = [&](int slot) {
        for (int z = 0; z < kZoomLevels; ++z)
            m_spans[slot][z] = {static_cast<int32_t>(column * width[z]), static_cast<int32_t>((column + 1) * width[z])};
        ++column;
    };
    for (int slot = 0; slot < kHourForms; slot += 2) {
        // Both slots are cleared first, or columns of an earlier layout would remain.
        m_spans[slot].fill(ColumnSpan{});
        m_spans[slot + 1].fill(ColumnSpan{});
        if (catalogue.Slot(slot + 1).repeated == 1) {
            take(slot + 1);
            if (AnyCameraHasSegments(catalogue, slot, std::min(channelCount, kMaxChannels)))
                take(slot);
        } else {
            take(slot);
        }
    }
}

std::optional<int> TimeLineColumns::TimeToX(int slot, uint32_t t, int zoom) const
{
    if (slot < 0 || slot >= kHourForms)
        return std::nullopt;
    const ColumnSpan& span = m_spans[slot][zoom];
    if (!span.Present())
        return std::nullopt;
    // A value below one hour is already within the hour; a larger one is a full slot time and
    // loses its slot part.
    const uint32_t withinHour = t <= kHourMs - 1 ? t : t % kSlotTimeHourSlot;
    return span.x0 + static_cast<int>((span.x1 - span.x0) / kLastMsOfHour * withinHour);
}

uint32_t TimeLineColumns::XToTime(int slot, int x, int zoom) const
{
    const uint32_t first = static_cast<uint32_t>(slot) * kSlotTimeHourSlot;
    const ColumnSpan& span = m_spans[slot][zoom];
    if (span.x1 <= span.x0)
        return first;
    // SlotAt may return a column that does not hold x, so x is pulled to its nearer edge. In a
    // column 40 wide, 20 pixels in gives 1,799,500 ms.
    const int into = std::clamp(x - span.x0, 0, span.x1 - span.x0);
    return first + static_cast<uint32_t>(kPickSpan / (span.x1 - span.x0) * into);
}

std::optional<int> TimeLineColumns::SlotAt(int x, int zoom) const
{
    std::optional<int> nearest;
    int best = std::numeric_limits<int>::max();
    for (int slot = 0; slot < kHourForms; ++slot) {
        const ColumnSpan& span = m_spans[slot][zoom];
        if (span.Contains(x))
            return slot;
        // On equal distance the lower slot wins.
        if (span.Present() && Distance(span, x) < best) {
            best = Distance(span, x);
            nearest = slot;
        }
    }
    return nearest;
}

std::optional<uint32_t> TimeLineColumns::TimeAt(int x, int zoom) const
{
    const auto slot = SlotAt(x, zoom);
    if (!slot)
        return std::nullopt;
    return XToTime(*slot, x, zoom);
}

} // namespace qarn::playback
