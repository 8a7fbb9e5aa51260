/*
 * Draws a push button from four picture slots and reports left presses and releases to a listener.
 * LoadInto fills a slot and keeps its id and loader beside the picture, which lets ReloadBitmaps
 * repeat the load when the palette changes. ShownPicture picks the slot at each paint from the
 * button's live state.
 */
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include "Viewer/skin/qt/ThreeDColours.h"

#include <QMouseEvent>
#include <QPainter>

CBitmapButtonEx::CBitmapButtonEx(QWidget* parent) : QAbstractButton(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CBitmapButtonEx::LoadInto(Slot& slot, unsigned id, const BitmapResourceLoader& loader)
{
    // An id of 0 never reaches the loader and counts as a failure. The slot is written only after
    // a successful load, so a failed one keeps its old picture, id and loader together.
    const QImage loaded = id ? loader(id) : QImage();
    if (loaded.isNull())
        return false;
    slot.picture = MapThreeDColours(loaded, palette());
    slot.id = id;
    slot.loader = loader;
    return true;
}

bool CBitmapButtonEx::LoadBitmaps(unsigned normal, unsigned selected, unsigned focus, unsigned disabled,
    const BitmapResourceLoader& loader)
{
    const unsigned ids[PictureCount] = { normal, selected, focus, disabled };
    bool loaded = true;
    for (int i = 0; i < PictureCount && loaded; ++i) {
        if (i == Normal || ids[i] != 0)
            loaded = LoadInto(m_slots[i], ids[i], loader);
    }
    updateGeometry();
    update();
    return loaded;
}

QSize CBitmapButtonEx::sizeHint() const
{
    const QImage& normal = m_slots[Normal].picture;
    return normal.isNull() ? QSize(16, 16) : normal.size();
}

void CBitmapButtonEx::ReloadBitmaps()
{
    for (Slot& slot : m_slots) {
        if (slot.id != 0)
            LoadInto(slot, slot.id, slot.loader);
    }
    update();
}

void CBitmapButtonEx::FreeBitmaps()
{
    for (Slot& slot : m_slots) {
        // The id and loader stay, so a later ReloadBitmaps, or a palette change, brings the
        // picture back.
        if (slot.id != 0)
            slot.picture = QImage();
    }
    update();
}

CBitmapButtonEx::Picture CBitmapButtonEx::ShownPicture() const
{
    auto held = [this](Picture which) { return !m_slots[which].picture.isNull(); };
    // The order sets the priority: a pressed button that also has the focus but no selected
    // picture shows the focus one.
    if (isDown() && held(Selected))
        return Selected;
    if (hasFocus() && held(Focus))
        return Focus;
    if (!isEnabled() && held(Disabled))
        return Disabled;
    return Normal;
}

void CBitmapButtonEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QImage& picture = m_slots[ShownPicture()].picture;
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture);
}

void CBitmapButtonEx::Notify(uintptr_t wParam)
{
    if (m_notifyMessage == 0)
        return;
    BitmapButtonNotifyTarget* target = m_notifyTarget;
    if (!target)
        target = dynamic_cast<BitmapButtonNotifyTarget*>(parentWidget());
    if (target)
        target->OnBitmapButtonNotify(m_notifyMessage, wParam);
}

// A double click arrives here as well (the second press).
void CBitmapButtonEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Set before Notify, so a target that calls IsPressed() sees the new state; the base class
        // handles the press only afterwards.
        m_pressed = true;
        Notify(1);
    }
    QAbstractButton::mousePressEvent(event);
}

void CBitmapButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        Notify(0);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CBitmapButtonEx::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ReloadBitmaps();
}
