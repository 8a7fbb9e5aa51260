/*
 * Draws a button from a set of pictures and tracks which one applies. The mouse handlers and
 * SetCheck change the hover and checked flags and request a repaint; ShownPicture combines those
 * flags with Qt's enabled and down states, and paintEvent draws the result. Clicks themselves are
 * left to QAbstractButton.
 */
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QMouseEvent>
#include <QPainter>

CTrackLookButton::CTrackLookButton(QWidget* parent) : QAbstractButton(parent)
{
    // Without tracking, move events arrive only while a mouse button is held, and hovering would
    // go unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CTrackLookButton::LoadBitmaps(unsigned normal, unsigned hover, unsigned disabled, unsigned pressed,
    unsigned fifth, const BitmapResourceLoader& loader)
{
    m_pictures = {};
    const unsigned ids[PictureCount] = { normal, hover, disabled, pressed, fifth };
    for (int i = 0; i < PictureCount; ++i) {
        if (ids[i] == 0 && i != Normal)
            continue;
        m_pictures[i] = ids[i] ? loader(ids[i]) : QImage();
        if (m_pictures[i].isNull())
            return false;
    }
    update();
    return true;
}

void CTrackLookButton::SetPicture(Picture which, const QImage& picture)
{
    m_pictures[which] = picture;
    update();
}

void CTrackLookButton::MoveWindow(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
}

void CTrackLookButton::SetCheck(bool checked)
{
    if (checked == m_checked || !isEnabled())
        return;
    m_checked = checked;
    // The hover look is dropped as well, so a button unchecked under the cursor shows Normal until
    // the next mouse move.
    m_hovering = false;
    update();
}

CTrackLookButton::Picture CTrackLookButton::ShownPicture() const
{
    // Disabled outranks pressed and checked, which outrank hover. A look without a picture falls
    // back to Normal, which may itself be null.
    Picture chosen = Normal;
    if (!isEnabled())
        chosen = Disabled;
    else if (isDown() || m_checked)
        chosen = Pressed;
    else if (m_hovering)
        chosen = Hover;
    return m_pictures[chosen].isNull() ? Normal : chosen;
}

void CTrackLookButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& picture = m_pictures[ShownPicture()];
    if (picture.isNull())
        painter.fillRect(rect(), palette().button());
    else
        painter.drawImage(QPoint(0, 0), picture, QRect(QPoint(0, 0), size()));
}

void CTrackLookButton::SetHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void CTrackLookButton::mouseMoveEvent(QMouseEvent* event)
{
    // While the button is down, moves leave the hover flag alone; the release sets it anew.
    if (!isDown())
        SetHovering(rect().contains(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void CTrackLookButton::leaveEvent(QEvent* event)
{
    SetHovering(false);
    QAbstractButton::leaveEvent(event);
}

void CTrackLookButton::mousePressEvent(QMouseEvent* event)
{
    // Swallowed before the base class sees it, so neither a down state nor a click follows.
    if (m_checked && !m_pressableWhenChecked && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CTrackLookButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first because it emits the click: a handler that calls SetCheck clears
    // the hover flag, and the line below then has the last word.
    QAbstractButton::mouseReleaseEvent(event);
    // After a click the hover look comes back with the next move over the
    // button; after the second press of a double click it stays.
    SetHovering(m_doubleClicked && rect().contains(event->position().toPoint()));
    m_doubleClicked = false;
    update();
}

void CTrackLookButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Set before the press is handled. Qt sends press, release, double click, release, and the
    // last release reads this flag.
    m_doubleClicked = true;
    mousePressEvent(event);
}

bool CTrackLookButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
