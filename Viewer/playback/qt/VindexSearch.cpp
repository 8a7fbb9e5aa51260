/*
 * Paints the time line and passes mouse input to the view logic, which holds the layout, scroll
 * position, zoom and catalogue. The grid and the ruler are drawn in full into two images by the
 * Build methods; painting then copies only the scrolled part of each. The Show, DrawTitles and
 * MoveLine methods merely mark areas for repainting, so a change in the catalogue or zoom becomes
 * visible only after the images are built again.
 */
#include "Viewer/playback/qt/VindexSearch.h"

#include "Viewer/playback/archive/ArchiveTime.h"
#include "Viewer/playback/qt/TimeLinePainting.h"

#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace qarn::playback {
namespace {

// A text of the language resources: its string id and English text.
struct UiText {
    int id;
    const char* english;
};

constexpr UiText kTitleFontFace{601, "Arial"};
constexpr int kControlId = 1000;

// Colour numbers, counted from 1 as the skin lists them.
enum ColourNumber {
    // The numbers are written out because the list has gaps; shifting one would fetch a different
    // colour of the skin.
    kFrameTopLeft = 1,
    kFrameBottomRight = 2,
    kWindowBackground = 3,
    kRowBackground = 4,
    kRowBand = 5,
    kPositionLine = 6,
    kSensorMark = 11,
    kHourLine = 13,
    kBandOutlineTopLeft = 16,
    kBandOutlineBottomRight = 17,
    kRulerBackground = 18,
    kRulerText = 19,
    kRulerFrameTopLeft = 22,
    kRulerFrameBottomRight = 23,
    kGridBackground = 24,
    kGridFrameTopLeft = 25,
    kGridFrameBottomRight = 26,
    kTitleOnBackground = 27,
    kTitleOffBackground = 28,
    kTitleOffText = 30,   // "ch_on_title_text": the colours of the texts are crossed
    kTitleOnText = 31,
    kTitleOnTopLeft = 33,
    kTitleOnBottomRight = 34,
    kTitleOffTopLeft = 35,
    kTitleOffBottomRight = 36,
};

QRect ToQRect(const PixelRect& rect)
{
    return EdgeRect(rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace

CVindexSearch::CVindexSearch(QWidget* parent)
    : QWidget(parent)
    , m_titleFamily(QString::fromLatin1(kTitleFontFace.english))
{
    setObjectName(QStringLiteral("VindexSearch"));
    setProperty("controlId", kControlId);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change near the position line.
    setMouseTracking(true);
    // The view logic draws and repaints through this widget, so it gets its canvas before any
    // other call.
    m_view.SetCanvas(this);
}

// Ignores its second argument and returns true in every case; the size comes separately through
// SetLayout.
bool CVindexSearch::Create(
    int rows, int, int channelCount, int headerHeight, int titleWidth, ViewMessages* owner, bool titlesLocked)
{
    m_view.SetOwner(owner);
    m_view.Create(rows, channelCount, headerHeight, titleWidth, titlesLocked);
    show();
    return true;
}

void CVindexSearch::SetLayout(int x, int y, int width, int height, bool repaint)
{
    setGeometry(x, y, width, height);
    m_view.SetLayout(width, height);
    // The image was made for the old size; PaintGrid draws no grid until BuildGridImage has run
    // again.
    m_grid = QImage();
    if (repaint)
        update();
}

void CVindexSearch::SetSliders(TimeLineSlider* channelSlider, TimeLineSlider* timeSlider)
{
    m_view.SetSliders(channelSlider, timeSlider);
}

void CVindexSearch::SetArrows(TimeLineControl* up, TimeLineControl* down, TimeLineControl* right, TimeLineControl* left)
{
    m_view.SetArrows({up, down, right, left});
}

void CVindexSearch::SetColours(const TimeLineColours& colours)
{
    m_view.SetColours(colours);
}

// Appends to the caller's list without clearing it, one title for each possible camera and not
// just for the channels in use.
void CVindexSearch::CopyChannelNames(std::vector<std::string>& names) const
{
    for (int camera = 0; camera < TimeLineView::kCameras; ++camera)
        names.push_back(m_view.Title(camera));
}

void CVindexSearch::BuildImages()
{
    BuildGridImage();
    BuildRulerImage();
}

// Paints from back to front: row bands, recorded segments, sensor marks, then hour lines. Changing
// the order would let the bands hide the recordings.
void CVindexSearch::BuildGridImage()
{
    const int width = m_view.GridImageWidth();
    const int height = m_view.GridImageHeight();
    const int fill = m_view.GridFillTop();
    // An image without a size cannot be painted on, so the grid becomes null, which PaintGrid
    // checks for.
    if (width <= 0 || height + fill <= 0) {
        m_grid = QImage();
        return;
    }
    m_grid = QImage(width, height + fill, QImage::Format_RGB32);
    QPainter painter(&m_grid);
    painter.fillRect(0, fill, width, height, QColorOf(Colour(kGridBackground)));
    Draw3dFrame(painter, QRect(0, 0, width, height), Colour(kGridFrameTopLeft), Colour(kGridFrameBottomRight));

    const int rowHeight = m_view.RowHeight();
    // Takes the larger count, so that visible rows below the last channel get their bands too.
    const int rowCount = std::max(m_view.ChannelCount(), m_view.Rows());
    for (int row = 0; row < rowCount; ++row) {
        const QRect rect(0, row * rowHeight, width, rowHeight);
        painter.fillRect(rect, QColorOf(Colour(kRowBackground)));
        // A row 20 high has its band 10 high, with 5 pixels free above and below.
        const QRect band = rect.adjusted(0, rowHeight / 4, 0, -(rowHeight / 4));
        painter.fillRect(band, QColorOf(Colour(kRowBand)));
        Draw3dFrame(painter, band, Colour(kBandOutlineTopLeft), Colour(kBandOutlineBottomRight));
    }

    const TimeLineCatalogue& catalogue = m_view.Catalogue();
    const TimeLineColumns& columns = m_view.Columns();
    const int zoom = m_view.Zoom();
    for (int slot = 0; slot < kHourForms; ++slot) {
        for (int camera = 0; camera < m_view.ChannelCount(); ++camera) {
            // With rows 20 high, camera 1 has its bars from 26 up to but not including 34, just
            // inside its band, which runs from 25 to 35.
            const int top = camera * rowHeight + rowHeight / 3;
            const int bottom = (camera + 1) * rowHeight - rowHeight / 3;
            for (const TimeLineItem& item : catalogue.Segments(slot, camera)) {
                const auto bar = SegmentBarOf(columns, item, zoom);
                const auto colour = SegmentColour(item, m_view.Colours());
                // A segment is left out when it has no bar in the present columns or no colour of
                // its own.
                if (bar && colour)
                    painter.fillRect(EdgeRect(bar->x0, top, bar->x1, bottom), QColorOf(*colour));
            }
        }
    }

    painter.setPen(QPen(QColorOf(Colour(kSensorMark)), 2));
    for (int camera = 0; camera < m_view.ChannelCount(); ++camera) {
        for (const uint32_t mark : catalogue.SensorMarks(camera)) {
            // The mark hangs from the top edge of the row. In a row 20 high it reaches 3 pixels
            // down and so ends above the band, which starts at 5. A mark whose time has no place
            // in the columns is skipped.
            if (const auto x = columns.TimeToX(static_cast<int>(SlotOf(mark)), mark, zoom))
                painter.drawLine(*x, camera * rowHeight, *x, camera * rowHeight + rowHeight / 3 / 2);
        }
    }

    painter.setPen(QPen(QColorOf(Colour(kHourLine)), 1));
    for (int slot = 0; slot < kHourForms; ++slot) {
        // Slots without a column take part in neither the grid nor the ruler, so the lines and the
        // hour labels stay in step.
        if (columns.HasColumn(slot)) {
            const int x = columns.Span(slot, zoom).x0;
            painter.drawLine(x, 0, x, height);
        }
    }
}

// Uses the same columns and zoom as the grid image, so both must be rebuilt when either changes.
void CVindexSearch::BuildRulerImage()
{
    const int width = m_view.RulerImageWidth();
    const int height = m_view.RulerRect().Height();
    if (width <= 0 || height <= 0) {
        m_ruler = QImage();
        return;
    }
    m_ruler = QImage(width, height, QImage::Format_RGB32);
    m_ruler.fill(QColorOf(Colour(kRulerBackground)));
    QPainter painter(&m_ruler);
    // Gives the hour texts a filled background in the ruler's colour, so that a label covers what
    // was drawn beneath it.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QColorOf(Colour(kRulerBackground)));
    const TimeLineColumns& columns = m_view.Columns();
    for (int slot = 0; slot < kHourForms; ++slot) {
        if (!columns.HasColumn(slot))
            continue;
        const int x = columns.Span(slot, m_view.Zoom()).x0;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygon({QPoint(x, height - 1), QPoint(x + 6, height - 1), QPoint(x, height - 7)}));
        painter.setPen(QColorOf(Colour(kRulerText)));
        // Two slots share an hour: 26 and 27 are both labelled 13.
        const QString hour = QString::asprintf("%02d", slot / 2);
        painter.drawText(QRect(x, height - 20, width - x, 20), Qt::AlignLeft | Qt::AlignTop, hour);
    }
}

void CVindexSearch::ShowGrid()
{
    update(ToQRect(m_view.GridRect()));
}

void CVindexSearch::ShowRuler()
{
    update(ToQRect(m_view.RulerRect()));
}

void CVindexSearch::DrawTitles()
{
    update(ToQRect(m_view.TitleRect()));
}

// Marks two strips one pixel wide, the line's old place and its new one, so moving the line does
// not repaint the whole grid.
void CVindexSearch::MoveLine(int oldLineX)
{
    const PixelRect& grid = m_view.GridRect();
    update(QRect(oldLineX, grid.top, 1, grid.Height()));
    // The position counts from the left of the whole image, so it is turned into a widget
    // coordinate: with the grid at 50, a position of 300 and a scroll of 120, the strip is at 230.
    if (const auto x = m_view.PositionX())
        update(QRect(grid.left + *x - m_view.ScrollX(), grid.top, 1, grid.Height()));
}

// The order matters: the frame fills the whole widget and must come first, and the position line
// lies over the grid and must come last.
void CVindexSearch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFrame(painter);
    PaintTitles(painter);
    PaintGrid(painter);
    PaintRuler(painter);
    PaintLine(painter);
}

void CVindexSearch::PaintFrame(QPainter& painter)
{
    painter.fillRect(rect(), QColorOf(Colour(kWindowBackground)));
    Draw3dFrame(painter, rect(), Colour(kFrameTopLeft), Colour(kFrameBottomRight));
}

void CVindexSearch::PaintTitles(QPainter& painter)
{
    const PixelRect& column = m_view.TitleRect();
    painter.fillRect(ToQRect(column), QColorOf(Colour(kGridBackground)));
    Draw3dFrame(painter, ToQRect(column), Colour(kGridFrameTopLeft), Colour(kGridFrameBottomRight));
    const int rows = m_view.Rows();
    // The check on the row count avoids a division by zero before any rows are set.
    const int rowHeight = rows > 0 ? column.Height() / rows : 0;
    if (rowHeight <= 0)
        return;
    QFont font(m_titleFamily);
    // A row 20 high gets text of 16 pixels. The lower limit of 1 covers rows of 4 pixels or less,
    // since a font's pixel size must be above 0.
    font.setPixelSize(std::max(1, rowHeight - 4));
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    for (int row = 0; row < rows; ++row) {
        // The rows show a window onto the cameras: with a first row of 8, the third row down is
        // camera 10, counted from 0.
        const int camera = m_view.FirstRow() + row;
        if (camera >= TimeLineView::kCameras)
            break;
        const bool on = m_view.TitleState(camera) == 1;
        const QRect cell = EdgeRect(column.left, m_view.HeaderHeight() + row * rowHeight, column.right,
            m_view.HeaderHeight() + (row + 1) * rowHeight);
        painter.fillRect(cell, QColorOf(Colour(on ? kTitleOnBackground : kTitleOffBackground)));
        Draw3dFrame(painter, cell, Colour(on ? kTitleOnTopLeft : kTitleOffTopLeft),
            Colour(on ? kTitleOnBottomRight : kTitleOffBottomRight));
        // Rows past the last channel keep their coloured cell but get no name.
        if (camera < m_view.ChannelCount()) {
            painter.setPen(QColorOf(Colour(on ? kTitleOnText : kTitleOffText)));
            painter.drawText(cell.adjusted(5, 2, -10, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QString::fromStdString(m_view.Title(camera)));
        }
    }
}

void CVindexSearch::PaintGrid(QPainter& painter)
{
    if (m_grid.isNull())
        return;
    const PixelRect& grid = m_view.GridRect();
    // Source and target have the same size, so the picture is copied without scaling; scrolling
    // only moves the source rectangle.
    painter.drawImage(ToQRect(grid), m_grid, QRect(m_view.ScrollX(), m_view.GridSourceY(), grid.Width(), grid.Height()));
}

void CVindexSearch::PaintRuler(QPainter& painter)
{
    const PixelRect& ruler = m_view.RulerRect();
    Draw3dFrame(painter, ToQRect(ruler), Colour(kRulerFrameTopLeft), Colour(kRulerFrameBottomRight));
    // Shares the grid's horizontal scroll, which keeps each hour above its column, and has no
    // vertical one.
    if (!m_ruler.isNull())
        painter.drawImage(ToQRect(ruler), m_ruler, QRect(m_view.ScrollX(), 0, ruler.Width(), ruler.Height()));
}

// PlaceLine gives a widget coordinate that is used as it is, unlike PositionX in MoveLine. Without
// a value no line is drawn.
void CVindexSearch::PaintLine(QPainter& painter)
{
    const auto x = m_view.PlaceLine();
    if (!x)
        return;
    const PixelRect& grid = m_view.GridRect();
    painter.fillRect(QRect(*x, grid.top, 1, grid.Height()), QColorOf(Colour(kPositionLine)));
}

void CVindexSearch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_view.LeftButtonDown(event->position().toPoint().x(), event->position().toPoint().y());
    // The base handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void CVindexSearch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_view.LeftButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseReleaseEvent(event);
}

void CVindexSearch::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Counts as dragging only while the left button is held alone; with a second button down the
    // comparison fails.
    const bool nearLine = m_view.MouseMove(at.x(), at.y(), event->buttons() == Qt::LeftButton);
    setCursor(nearLine ? Qt::SizeHorCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

} // namespace qarn::playback
