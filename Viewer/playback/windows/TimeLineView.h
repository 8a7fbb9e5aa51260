#pragma once
// What the time line window is, without its drawing: the day's catalogue,
// the layout of title column, ruler and grid, the zoom, the scrolling, the
// play-position line and the operator's clicks. The widget draws from this
// state into its grid and ruler images and forwards its mouse events here;
// whatever must be redrawn is asked of the `TimeLineCanvas`.

#include "Viewer/playback/archive/TimeLineCatalogue.h"
#include "Viewer/playback/archive/TimeLineColours.h"
#include "Viewer/playback/windows/TimeLineColumns.h"
#include "Viewer/playback/windows/TimeLineControls.h"
#include "Viewer/playback/windows/ViewMessages.h"
#include "Viewer/state/PixelRect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qarn::playback {

// What the widget draws again when the view's state changed.
class TimeLineCanvas {
public:
    virtual ~TimeLineCanvas() = default;
    virtual void BuildImages() = 0;       // grid and ruler image from the state
    virtual void ShowGrid() = 0;          // the grid image at the scroll offsets, with the line
    virtual void ShowRuler() = 0;
    virtual void DrawTitles() = 0;
    virtual void MoveLine(int oldLineX) = 0; // restores the old line's column, draws the new line
};

// A segment's pixels in its column: [x0, x1).
struct SegmentBar {
    int x0 = 0;
    int x1 = 0;
};
// None when its end lies left of its start or its slot has no column. A
// zero-length segment is one pixel wide; one ending at 59:10 or later fills
// its column to the right edge.
std::optional<SegmentBar> SegmentBarOf(const TimeLineColumns& columns, const TimeLineItem& item, int zoom);

// The pixel rows of one camera row in the grid image.
struct RowBand {
    int top = 0;
    int bottom = 0;
};

class TimeLineView {
public:
    static constexpr int kCameras = kMaxChannels;

    TimeLineView();

    void SetCanvas(TimeLineCanvas* canvas) { m_canvas = canvas; }
    void SetOwner(ViewMessages* owner) { m_owner = owner; }

    // Set-up by the skin builder.
    void Create(int rows, int channelCount, int headerHeight, int titleWidth, bool titlesLocked);
    // The window's client size; the areas are laid out one pixel inside it.
    void SetLayout(int width, int height);
    void SetSliders(TimeLineSlider* channelSlider, TimeLineSlider* timeSlider);
    void SetArrows(const TimeLineArrows& arrows) { m_arrows = arrows; }
    void SetColours(const TimeLineColours& colours) { m_colours = colours; }
    // Lays the columns out again and redraws everything.
    void Rebuild();

    // Empties the catalogue and gives the cameras their numbered titles back.
    void ResetRows();
    // A camera's title: the name the view set, else its number.
    const std::string& Title(int camera) const;

    // Operations for the view.
    void SetEnabled(bool enabled);
    void SetChannelName(int index, const std::string& name);
    void SetChannelSelected(int index, bool selected);
    void MovePosition(uint32_t time);
    void ScrollRowsTo(int sliderPosition);
    void ScrollRows(int delta);
    void ScrollTimeTo(int sliderPosition);
    void ScrollTimeByMinutes(int minutes);
    void CenterOn(uint32_t time);

    // Mouse, in window coordinates. Move returns whether the resize cursor
    // is due (the pointer in the grid within 4 pixels of the line).
    void LeftButtonDown(int x, int y);
    void LeftButtonUp(int x, int y);
    bool MouseMove(int x, int y, bool onlyLeftButton);

    // State the widget draws from.
    TimeLineCatalogue& Catalogue() { return m_catalogue; }
    const TimeLineCatalogue& Catalogue() const { return m_catalogue; }
    const TimeLineColumns& Columns() const { return m_columns; }
    const TimeLineColours& Colours() const { return m_colours; }
    int Rows() const { return m_rows; }
    int ChannelCount() const { return m_channelCount; }
    int FirstRow() const { return m_firstRow; }
    int ScrollX() const { return m_scrollX; }
    int Zoom() const { return m_zoom; }
    uint32_t Position() const { return m_position; }
    int LineX() const { return m_lineX; }
    bool Enabled() const { return m_enabled; }
    int TitleState(int camera) const { return m_titleStates[camera]; }
    const PixelRect& TitleRect() const { return m_titleRect; }
    const PixelRect& RulerRect() const { return m_rulerRect; }
    const PixelRect& GridRect() const { return m_gridRect; }
    const PixelRect& CornerRect() const { return m_cornerRect; }
    int HeaderHeight() const { return m_headerHeight; }

    // Grid image: rows of `RowHeight` for max(channels, rows) cameras, the
    // zoomed width; `GridFillTop` pixels of extra fill above when shorter
    // than the grid area.
    int RowHeight() const;
    int GridImageWidth() const;
    int GridImageHeight() const;
    int GridFillTop() const;
    int RulerImageWidth() const { return GridImageWidth(); }
    // The image row shown at the grid's top for the first row.
    int GridSourceY() const;
    // The play line's image x, when its slot has a column.
    std::optional<int> PositionX() const { return TimeToX(m_position); }
    // Window x of the line when it lies in the shown part; stores it.
    std::optional<int> PlaceLine();

private:
    std::optional<int> TimeToX(uint32_t time) const;
    std::optional<uint32_t> TimeAtWindowX(int x) const;
    void ApplyTimeControls();
    void ApplyRowControls();
    void RedrawTitles();
    int LastFirstRow() const;
    void ZoomAround(uint32_t time);

    TimeLineCatalogue m_catalogue;
    TimeLineColumns m_columns;
    TimeLineColours m_colours = kDefaultTimeLineColours;
    TimeLineCanvas* m_canvas = nullptr;
    ViewMessages* m_owner = nullptr;
    TimeLineSlider* m_channelSlider = nullptr;
    TimeLineSlider* m_timeSlider = nullptr;
    TimeLineArrows m_arrows;
    std::array<int, kCameras> m_titleStates{};
    std::array<std::optional<std::string>, kCameras> m_names;

    int m_rows = 10;
    int m_channelCount = 0;
    int m_headerHeight = 0;
    int m_baseHeaderHeight = 0;
    int m_titleWidth = 0;
    bool m_titlesLocked = false;
    bool m_enabled = true;
    int m_firstRow = 0;
    int m_scrollX = 0;
    int m_zoom = 0;
    uint32_t m_position = 0;
    int m_lineX = 0;
    PixelRect m_titleRect;
    PixelRect m_rulerRect;
    PixelRect m_gridRect;
    PixelRect m_cornerRect;
};

} // namespace qarn::playback
