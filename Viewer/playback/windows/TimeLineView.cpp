/*
 * Holds the time line's state and turns sliders, clicks and drags into changes of it. Rebuild lays
 * the columns out from the catalogue and the ruler width, so it has to follow SetLayout and any
 * new load. A window x becomes an image x by adding the scroll offset and taking off the ruler's
 * left edge, and the columns turn that into a time. Redrawing is asked of the canvas and clicks
 * are reported to the owner; both, like the sliders and arrows, may be null.
 */
#include "Viewer/playback/windows/TimeLineView.h"

#include "Platform/Messages.h"
#include "Viewer/playback/archive/ArchiveTime.h"

#include <algorithm>
#include <cstdlib>

namespace qarn::playback {
namespace {

namespace msg = qarn::platform;

constexpr uint32_t kMsPerMinute = 60'000;
constexpr uint32_t kFillFromMinute = 59;        // a segment ending at 59:10 or later
constexpr uint32_t kFillFromMsOfMinute = 10'000; // fills its column
constexpr int kLineGrip = 4;
constexpr int kDefaultSliderHigh = 100;

bool Holds(const PixelRect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

struct SliderRange {
    int low = 0;
    int high = 0;
    int Span() const { return high - low; }
};

// Without a slider, positions are read on a scale from 0 to the default, so scrolling by position
// still works.
SliderRange RangeOf(const TimeLineSlider* slider, int defaultHigh)
{
    if (!slider)
        return {0, defaultHigh};
    return {slider->RangeLow(), slider->RangeHigh()};
}

void Show(TimeLineControl* control, bool shown)
{
    if (control)
        control->SetShown(shown);
}

} // namespace

std::optional<SegmentBar> SegmentBarOf(const TimeLineColumns& columns, const TimeLineItem& item, int zoom)
{
    // Both ends are placed in the column of the start's slot. An end in a later hour is reduced to
    // its time within that hour and may land left of the start, which gives no bar.
    const int slot = static_cast<int>(SlotOf(item.start));
    const auto x0 = columns.TimeToX(slot, item.start, zoom);
    const auto x1 = columns.TimeToX(slot, item.end, zoom);
    if (!x0 || !x1 || *x1 < *x0)
        return std::nullopt;
    SegmentBar bar{*x0, *x1 == *x0 ? *x0 + 1 : *x1};
    // 59:10 is 3,550,000 ms: minute 59 with 10,000 ms left over, just enough to fill the column.
    const uint32_t endWithinHour = item.end < kHourMs ? item.end : item.end % kSlotTimeHourSlot;
    if (endWithinHour / kMsPerMinute >= kFillFromMinute && endWithinHour % kMsPerMinute >= kFillFromMsOfMinute)
        bar.x1 = columns.Span(slot, zoom).x1;
    return bar;
}

TimeLineView::TimeLineView() = default;

void TimeLineView::Create(int rows, int channelCount, int headerHeight, int titleWidth, bool titlesLocked)
{
    m_rows = rows;
    // Channel numbers index arrays of kCameras entries, so the count may not exceed that.
    m_channelCount = std::clamp(channelCount, 0, kCameras);
    m_headerHeight = headerHeight;
    m_baseHeaderHeight = headerHeight;
    m_titleWidth = titleWidth;
    m_titlesLocked = titlesLocked;
}

void TimeLineView::SetLayout(int width, int height)
{
    const PixelRect client{1, 1, std::max(1, width - 1), std::max(1, height - 1)};
    // The header takes the pixels that whole rows leave over; computed from
    // the skin's header height each time, so a second layout lands the same.
    const int below = client.Height() - m_baseHeaderHeight;
    // With 365 pixels below a header of 40 and 10 rows, 5 are left over and the result is 5 + 40 -
    // 1 = 44. It serves as the y where title column and grid begin.
    m_headerHeight = (m_rows > 0 ? below % m_rows : 0) + m_baseHeaderHeight - 1;
    m_cornerRect = {client.left, client.top, m_titleWidth, m_headerHeight};
    m_titleRect = {client.left, m_headerHeight, m_titleWidth, client.bottom};
    m_rulerRect = {m_titleWidth, client.top, client.right, m_headerHeight};
    m_gridRect = {m_titleWidth, m_headerHeight, client.right, client.bottom};
}

void TimeLineView::SetSliders(TimeLineSlider* channelSlider, TimeLineSlider* timeSlider)
{
    m_channelSlider = channelSlider;
    m_timeSlider = timeSlider;
}

void TimeLineView::ResetRows()
{
    m_catalogue.ResetRows();
    m_names = {};
}

const std::string& TimeLineView::Title(int camera) const
{
    // A name set to an empty string still counts as set and hides the number.
    return m_names[camera] ? *m_names[camera] : m_catalogue.Title(camera);
}

void TimeLineView::Rebuild()
{
    // The columns come first because the images are drawn from them, and the images are built
    // before they are shown.
    m_columns.Layout(m_catalogue, m_channelCount, m_rulerRect.Width());
    ApplyTimeControls();
    if (m_canvas) {
        m_canvas->BuildImages();
        m_canvas->ShowGrid();
        m_canvas->ShowRuler();
    }
    RedrawTitles();
}

void TimeLineView::SetEnabled(bool enabled)
{
    // Only the enabled state changes here; while the view is disabled, the two Apply methods leave
    // the controls' visibility as it is.
    m_enabled = enabled;
    const std::array<TimeLineControl*, 6> controls = {
        m_channelSlider, m_timeSlider, m_arrows.up, m_arrows.down, m_arrows.right, m_arrows.left};
    for (TimeLineControl* control : controls) {
        if (control)
            control->SetEnabled(enabled);
    }
}

void TimeLineView::SetChannelName(int index, const std::string& name)
{
    if (index < 0 || index >= kCameras)
        return;
    // One leading dot is dropped, so ".Gate" is shown as "Gate".
    m_names[index] = !name.empty() && name.front() == '.' ? name.substr(1) : name;
    RedrawTitles();
}

void TimeLineView::SetChannelSelected(int index, bool selected)
{
    if (index < 0 || index >= kCameras)
        return;
    m_titleStates[index] = selected ? 1 : 0;
    RedrawTitles();
}

int TimeLineView::RowHeight() const
{
    return m_rows > 0 ? m_gridRect.Height() / m_rows : 0;
}

int TimeLineView::GridImageWidth() const
{
    return m_gridRect.Width() * kZoomFactors[m_zoom];
}

int TimeLineView::GridImageHeight() const
{
    return RowHeight() * std::max(m_channelCount, m_rows);
}

int TimeLineView::GridFillTop() const
{
    // Whole-pixel rows can fall short of the area: 365 pixels and 10 rows give rows of 36, an
    // image of 360 and a fill of 5.
    return std::max(0, m_gridRect.Height() - GridImageHeight());
}

int TimeLineView::GridSourceY() const
{
    // For 16 channels, 10 rows and a row height of 36, first row 3 starts at 576 / 16 * 3 = 108.
    // With fewer channels than rows the quotient exceeds a row, but the scroll methods then hold
    // the first row at 0.
    return m_channelCount > 0 ? GridImageHeight() / m_channelCount * m_firstRow : 0;
}

std::optional<int> TimeLineView::TimeToX(uint32_t time) const
{
    return m_columns.TimeToX(static_cast<int>(SlotOf(time)), time, m_zoom);
}

std::optional<int> TimeLineView::PlaceLine()
{
    const auto x = PositionX();
    // When the line is out of view or has no column, m_lineX keeps its last value.
    if (!x || *x < m_scrollX || *x > m_scrollX + m_gridRect.Width())
        return std::nullopt;
    m_lineX = m_gridRect.left + *x - m_scrollX;
    return m_lineX;
}

std::optional<uint32_t> TimeLineView::TimeAtWindowX(int x) const
{
    // Ruler and grid share their left edge, so this serves clicks in either.
    return m_columns.TimeAt(x + m_scrollX - m_rulerRect.left, m_zoom);
}

void TimeLineView::MovePosition(uint32_t time)
{
    // A move within the same pixel is dropped and m_position keeps the earlier time; two times
    // without a column also compare equal.
    if (TimeToX(time) == TimeToX(m_position))
        return;
    // Saved beforehand because PlaceLine overwrites m_lineX when the new line is placed.
    const int oldLineX = m_lineX;
    m_position = time;
    if (m_canvas)
        m_canvas->MoveLine(oldLineX);
}

int TimeLineView::LastFirstRow() const
{
    return std::max(0, m_channelCount - m_rows);
}

void TimeLineView::ScrollRowsTo(int sliderPosition)
{
    const SliderRange range = RangeOf(m_channelSlider, m_channelCount);
    // With 16 channels, 10 rows and a range of 0 to 100, position 50 gives 50 * 6 / 100 = row 3.
    // Fewer channels than rows make the product negative, and the clamp returns it to 0.
    const int row = range.Span() != 0
        ? static_cast<int>(static_cast<int64_t>(sliderPosition) * (m_channelCount - m_rows) / range.Span())
        : 0;
    const int clamped = std::clamp(row, 0, LastFirstRow());
    if (clamped == m_firstRow)
        return;
    m_firstRow = clamped;
    if (m_canvas)
        m_canvas->ShowGrid();
    RedrawTitles();
}

void TimeLineView::ScrollRows(int delta)
{
    // The row is set first and the slider follows from it. Going through ScrollRowsTo could lose a
    // row: row 1 gives position 16, which reads back as 16 * 6 / 100 = 0.
    m_firstRow = std::clamp(m_firstRow + delta, 0, LastFirstRow());
    if (m_channelSlider) {
        const SliderRange range = RangeOf(m_channelSlider, m_channelCount);
        const int rowsBeyond = m_channelCount - m_rows;
        m_channelSlider->SetPosition(rowsBeyond > 0
                ? static_cast<int>(static_cast<int64_t>(m_firstRow) * range.Span() / rowsBeyond)
                : range.low);
    }
    if (m_canvas)
        m_canvas->ShowGrid();
    RedrawTitles();
}

void TimeLineView::ScrollTimeTo(int sliderPosition)
{
    const SliderRange range = RangeOf(m_timeSlider, kDefaultSliderHigh);
    // The part of the image that does not fit: at factor 4, 960 visible pixels leave 2,880 hidden,
    // and position 50 of 100 scrolls to 1,440. At factor 1 nothing is hidden.
    const int hidden = GridImageWidth() - m_rulerRect.Width();
    const int offset = range.Span() != 0
        ? static_cast<int>(static_cast<int64_t>(sliderPosition) * hidden / range.Span())
        : 0;
    const int clamped = std::clamp(offset, 0, std::max(0, hidden));
    if (clamped == m_scrollX)
        return;
    m_scrollX = clamped;
    if (m_canvas) {
        m_canvas->ShowGrid();
        m_canvas->ShowRuler();
    }
}

void TimeLineView::ScrollTimeByMinutes(int minutes)
{
    if (!m_timeSlider || m_columns.Count() <= 0)
        return;
    const SliderRange range = RangeOf(m_timeSlider, kDefaultSliderHigh);
    // Slider units per minute, counted over the columns present because repeated hours add to
    // them. With 24 columns and a range of 100, 60 minutes give 4.17, cut to 4.
    const double step = static_cast<double>(range.Span()) / (m_columns.Count() * 60);
    const int position = std::clamp(m_timeSlider->Position() + static_cast<int>(minutes * step), range.low, range.high);
    m_timeSlider->SetPosition(position);
    ScrollTimeTo(position);
    if (m_canvas)
        m_canvas->ShowRuler();
}

void TimeLineView::CenterOn(uint32_t time)
{
    // A time whose slot has no column centres on the image's left end.
    const int x = TimeToX(time).value_or(0);
    const int half = m_gridRect.Width() / 2;
    const int imageRight = GridImageWidth();
    m_scrollX = std::max(0, x - half);
    // Near the right end the offset stops where the image's last pixel meets the area's edge:
    // 3,840 - 960 = 2,880.
    if (x + half > imageRight)
        m_scrollX = std::max(0, imageRight - m_gridRect.Width());
    if (m_timeSlider) {
        const SliderRange range = RangeOf(m_timeSlider, kDefaultSliderHigh);
        // The slider follows the time's place in the whole image, not the scroll offset: x 1,920
        // of 3,840 gives 50.
        const int position = imageRight > 0 ? static_cast<int>(static_cast<int64_t>(x) * range.Span() / imageRight) : 0;
        m_timeSlider->SetPosition(std::clamp(position, range.low, range.high));
    }
    if (m_canvas) {
        m_canvas->ShowGrid();
        m_canvas->ShowRuler();
    }
}

void TimeLineView::ZoomAround(uint32_t time)
{
    // The factors run 1, 4, 8 and back to 1. The images must be rebuilt at the new zoom before
    // CenterOn shows them.
    m_zoom = (m_zoom + 1) % kZoomLevels;
    ApplyTimeControls();
    if (m_canvas)
        m_canvas->BuildImages();
    CenterOn(time);
}

void TimeLineView::LeftButtonDown(int x, int y)
{
    if (!m_enabled)
        return;
    const int rowHeight = RowHeight();
    if (Holds(m_titleRect, x, y) && !m_titlesLocked && y != m_titleRect.top && rowHeight > 0) {
        // With fewer channels than rows, a click below the last camera gives a number past the
        // count and is ignored.
        const int camera = m_firstRow + (y - m_titleRect.top) / rowHeight;
        if (camera < m_channelCount) {
            // Flips between 0 and 1, so the message carries the new state.
            m_titleStates[camera] ^= 1;
            RedrawTitles();
            if (m_owner)
                m_owner->SendViewMessage(msg::WM_TOGGLE_CHANNEL, static_cast<uintptr_t>(camera), m_titleStates[camera]);
        }
    } else if (Holds(m_rulerRect, x, y)) {
        // The time is read before the zoom changes, since x only has meaning at the old one.
        if (const auto time = TimeAtWindowX(x))
            ZoomAround(*time);
    }
}

void TimeLineView::LeftButtonUp(int x, int y)
{
    if (!m_enabled || !Holds(m_gridRect, x, y))
        return;
    const auto time = TimeAtWindowX(x);
    if (!time)
        return;
    // Set directly rather than through MovePosition, which would drop a click on the line's own
    // pixel.
    m_position = *time;
    const int rowHeight = RowHeight();
    const int row = rowHeight > 0 ? (y - m_titleRect.top) / rowHeight : 0;
    if (m_canvas)
        m_canvas->ShowGrid();
    if (m_owner)
        m_owner->SendViewMessage(msg::WM_GOTO_PACKED_TIME, *time, m_firstRow + row);
}

bool TimeLineView::MouseMove(int x, int y, bool onlyLeftButton)
{
    // Dragging only moves the line; the owner learns the time when LeftButtonUp sends it.
    if (onlyLeftButton && m_enabled && Holds(m_gridRect, x, y)) {
        if (const auto time = TimeAtWindowX(x))
            MovePosition(*time);
    }
    return Holds(m_gridRect, x, y) && std::abs(x - m_lineX) <= kLineGrip;
}

void TimeLineView::ApplyTimeControls()
{
    if (!m_enabled)
        return;
    // At zoom 0 the image is as wide as the grid, so there is nothing to scroll.
    const bool zoomed = m_zoom != 0;
    Show(m_timeSlider, zoomed);
    Show(m_arrows.left, zoomed);
    Show(m_arrows.right, zoomed);
}

void TimeLineView::ApplyRowControls()
{
    if (!m_enabled)
        return;
    const bool scrollable = m_channelCount >= m_rows;
    Show(m_channelSlider, scrollable);
    Show(m_arrows.up, scrollable);
    Show(m_arrows.down, scrollable);
}

void TimeLineView::RedrawTitles()
{
    if (m_canvas)
        m_canvas->DrawTitles();
    // Every title redraw also refreshes the row controls, which is how Rebuild reaches them.
    ApplyRowControls();
}

} // namespace qarn::playback
