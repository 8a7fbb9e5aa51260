/*
 * Paints a slider from a channel and a thumb picture and handles the mouse itself. ThumbRect turns
 * the slider position into a place and ValueAt turns a point back into a value; both rely on
 * ThumbTravel and RunsBackwards, so they have to stay each other's inverse. A left press records
 * m_grabOffset, which later moves and the release subtract.
 */
#include "Viewer/skin/qt/BitmapSliderCtrl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The thumb's extent along the slider when it has no picture.
constexpr int kPlainThumbLength = 10;

} // namespace

CBitmapSliderCtrl::CBitmapSliderCtrl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    // Moves arrive even with no button held, which the forwarding to the parent depends on.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A vertical slider runs from its minimum at the top, as the system's does.
    setInvertedAppearance(orientation == Qt::Vertical);
}

bool CBitmapSliderCtrl::LoadBitmaps(unsigned channel, unsigned thumb, const BitmapResourceLoader& loader)
{
    // Both pictures are replaced whatever the outcome: an id of 0 or a failed load leaves that one
    // null.
    m_channel = channel ? loader(channel) : QImage();
    m_thumb = thumb ? loader(thumb) : QImage();
    update();
    return channel && thumb && !m_channel.isNull() && !m_thumb.isNull();
}

bool CBitmapSliderCtrl::SetBitmaps(const QImage& channel, const QImage& thumb)
{
    m_channel = channel;
    m_thumb = thumb;
    m_channelSize = channel.isNull() ? QSize(0, 0) : channel.size();
    update();
    return !channel.isNull() && !thumb.isNull();
}

bool CBitmapSliderCtrl::LoadBitmapFiles(const QString& channelPath, const QString& thumbPath)
{
    const QImage channel = channelPath.isEmpty() ? QImage() : LoadBitmapFile(channelPath);
    const QImage thumb = thumbPath.isEmpty() ? QImage() : LoadBitmapFile(thumbPath);
    SetBitmaps(channel, thumb);
    // A thumb not asked for is no failure: the slider draws a white one.
    return !channel.isNull() && (thumbPath.isEmpty() || !thumb.isNull());
}

QSize CBitmapSliderCtrl::ThumbSize() const
{
    if (!m_thumb.isNull())
        return m_thumb.size();
    return orientation() == Qt::Horizontal ? QSize(kPlainThumbLength, height()) : QSize(width(), kPlainThumbLength);
}

int CBitmapSliderCtrl::ThumbTravel() const
{
    const QSize thumb = ThumbSize();
    // A slider 210 wide with a thumb 10 wide has a travel of 200; a thumb longer than the slider
    // gives 0, not a negative span.
    return std::max(0, orientation() == Qt::Horizontal ? width() - thumb.width() : height() - thumb.height());
}

bool CBitmapSliderCtrl::RunsBackwards() const
{
    // The answer is Qt's "upside down" argument, where false puts the minimum at the left or top.
    // The constructor inverts vertical sliders, so both orientations start out false.
    return orientation() == Qt::Horizontal ? invertedAppearance() : !invertedAppearance();
}

QRect CBitmapSliderCtrl::ThumbRect() const
{
    const QSize thumb = ThumbSize();
    // For a range of 0 to 100 and a travel of 200, position 25 puts the thumb at 50.
    const int offset
        = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), ThumbTravel(), RunsBackwards());
    if (orientation() == Qt::Horizontal)
        return QRect(QPoint(offset, (height() - thumb.height()) / 2), thumb);
    return QRect(QPoint((width() - thumb.width()) / 2, offset), thumb);
}

int CBitmapSliderCtrl::ValueAt(const QPoint& point) const
{
    // Continuing that case, a thumb held 4 pixels from its start and dragged to x = 104 gives 100
    // along the travel, hence the value 50. The clamp below holds the thumb at an end when the
    // pointer goes past it.
    const int along = (orientation() == Qt::Horizontal ? point.x() : point.y()) - m_grabOffset;
    const int travel = ThumbTravel();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(along, 0, travel), travel, RunsBackwards());
}

void CBitmapSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_channel.isNull())
        painter.drawImage(QPoint(0, 0), m_channel, QRect(QPoint(0, 0), size()));
    const QRect thumb = ThumbRect();
    if (m_thumb.isNull())
        painter.fillRect(thumb, Qt::white);
    else
        painter.drawImage(thumb.topLeft(), m_thumb);
}

void CBitmapSliderCtrl::ForwardToParent(QMouseEvent* event)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // The event is rebuilt because its local position must be in the parent's coordinates.
    // sendEvent delivers it before returning, so a local object is enough.
    const QPointF at = mapToParent(event->position());
    QMouseEvent forwarded(event->type(), at, mapToGlobal(event->position()), event->button(), event->buttons(),
        event->modifiers());
    QCoreApplication::sendEvent(parent, &forwarded);
}

void CBitmapSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        ForwardToParent(event);
        // Accepting stops Qt from passing the same press up to the parent a second time.
        event->accept();
        return;
    }
    // An empty range leaves nothing to drag, so the press is left to the parent.
    if (event->button() != Qt::LeftButton || maximum() <= minimum()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const QRect thumb = ThumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    // Grabbing the thumb keeps it under the same point; a press elsewhere
    // centres it there.
    m_grabOffset = thumb.contains(at) ? (horizontal ? at.x() - thumb.left() : at.y() - thumb.top())
                                      : (horizontal ? thumb.width() : thumb.height()) / 2;
    // The slider must be down before it moves, or Qt would not emit sliderMoved for this first
    // jump.
    setSliderDown(true);
    setSliderPosition(ValueAt(at));
    event->accept();
}

void CBitmapSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    ForwardToParent(event);
    if (isSliderDown())
        setSliderPosition(ValueAt(event->position().toPoint()));
    event->accept();
}

void CBitmapSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isSliderDown()) {
        // The last position is set while the slider is still down, so sliderReleased comes after
        // it.
        setSliderPosition(ValueAt(event->position().toPoint()));
        setSliderDown(false);
    }
    event->accept();
}
