/*
 * Implements a skinned button whose states are pictures side by side in one strip. Create places
 * the button and names it, and Setup then sets its behaviour, picture size and optional shape.
 * Mouse events and timer ticks change a few flags, from which ShownPicture chooses what to paint,
 * and Notify reports clicks and repeats to the sink by name. Pointer events are partly passed on
 * to the parent as well.
 */
#include "Viewer/skin/qt/SkinButton.h"

#include "Viewer/skin/qt/BitmapResources.h"
#include "Viewer/skin/qt/RegionBitmap.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

using namespace qarn::platform;

namespace {

// The values are also column numbers in the strip, so their order is fixed by the pictures.
enum Picture { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

} // namespace

CxSkinButton2::CxSkinButton2(SkinTimerSource* timers)
{
    auto fire = [this](int id) { OnTimer(id); };
    m_timers = timers ? timers->Make(fire) : QtSkinTimerSource().Make(fire);
    setMouseTracking(true);
    // Clicks come back through Qt's own signal, so OnClicked runs from inside the base class's
    // release handling.
    connect(this, &QAbstractButton::clicked, this, &CxSkinButton2::OnClicked);
}

bool CxSkinButton2::Create(const std::string& name, const SkinRect& rect, QWidget* parent, int id,
    SkinButtonSink* sink)
{
    // Without a strip the button paints its framed face with the name until a Setup call supplies
    // one.
    m_strip = QImage();
    m_name = name;
    m_id = id;
    m_sink = sink;
    setParent(parent);
    setText(QString::fromStdString(name));
    setObjectName(text());
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // setParent hides a widget, so it has to be shown again.
    show();
    return true;
}

bool CxSkinButton2::SetupFromFile(const QString& path, int imageCount, int type, std::optional<SkinColor> mask)
{
    // A file that does not load still returns true: Setup gets a null image and makes a framed
    // button of 16 x 16.
    Setup(LoadBitmapFile(path), imageCount, type, mask);
    return true;
}

bool CxSkinButton2::SetupFromBitmap(const QImage& strip, int imageCount, int type, std::optional<SkinColor> mask)
{
    Setup(strip, imageCount, type, mask);
    return true;
}

void CxSkinButton2::Setup(const QImage& strip, int imageCount, int type, std::optional<SkinColor> mask)
{
    // Type 1 repeats while held, 2 never changes its picture while enabled, 3 blinks, 4 toggles, 5
    // hides once clicked, and 6 both blinks and hides. Other values make a plain push button.
    m_autoRepeat = type == 1;
    m_static = type == 2;
    m_toggle = type == 4;
    m_blinking = type == 3 || type == 6;
    m_hideAfterClick = type == 5 || type == 6;
    if (m_blinking)
        m_timers->Start(kBlinkTimer, 500);
    // A strip of no pictures would divide by zero: it holds at least one.
    m_imageCount = std::max(imageCount, 1);
    m_strip = strip;
    m_shaped = false;
    clearMask();
    if (!m_strip.isNull()) {
        // A strip 90 wide with 3 pictures gives 30 each; a remainder of the division is left
        // unused at the right.
        m_imageSize = QSize(m_strip.width() / m_imageCount, m_strip.height());
        if (mask) {
            // Only the first picture is examined, so all states share the outline of the normal
            // one.
            m_shape = CRegionBitmap(m_strip).Region(*mask, m_imageSize.width(), m_imageSize.height());
            m_shaped = true;
            // An empty shape leaves nothing to see or to hit.
            setAttribute(Qt::WA_TransparentForMouseEvents, m_shape.isEmpty());
            SetWindowShape(*this, m_shape);
        }
    } else {
        m_imageSize = QSize(16, 16);
    }
    // The picture's size replaces the width and height given to Create.
    resize(m_imageSize);
    update();
}

void CxSkinButton2::SetCheck(bool checked)
{
    // A disabled button keeps its check state, so a caller that wants both has to set the check
    // before disabling.
    if (checked == m_checked || !isEnabled())
        return;
    m_checked = checked;
    update();
}

void CxSkinButton2::PostShow(int command)
{
    // Runs once control is back in the event loop. With the button as context, Qt drops the call
    // if the button is destroyed first.
    QMetaObject::invokeMethod(this, [this, command] { ShowSkinButton(this, command); }, Qt::QueuedConnection);
}

int CxSkinButton2::ShownPicture() const
{
    if (m_strip.isNull())
        return -1;
    // Disabled comes first, then pressed or checked, then hover or blink. A blinking button
    // ignores being held down. With 2 pictures a pressed button asks for column 2, which does not
    // exist, and falls back to column 0.
    int picture = kNormal;
    if (!isEnabled())
        picture = m_imageCount >= 4 ? kDisabled : kNormal;
    else if (!m_static && ((isDown() && !m_blinking) || m_checked))
        picture = kPressed;
    else if (!m_static && (m_hovering || m_blinkPhase))
        picture = kHover;
    // A strip without that picture shows its first.
    return picture < m_imageCount ? picture : kNormal;
}

void CxSkinButton2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int picture = ShownPicture();
    if (picture >= 0) {
        const int w = m_imageSize.width();
        // With pictures 30 wide, the pressed one (2) is copied from x = 60.
        painter.drawImage(QPoint(0, 0), m_strip, QRect(w * picture, 0, w, m_imageSize.height()));
        return;
    }
    // No pictures: a framed button face with the name on it.
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.button());
    // Swapping the light and dark edges makes the face look pushed in.
    const bool sunken = isEnabled() && ((isDown() && !m_blinking) || m_checked) && !m_static;
    painter.setPen(sunken ? colors.color(QPalette::Dark) : colors.color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(sunken ? colors.color(QPalette::Light) : colors.color(QPalette::Dark));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    // A light copy one pixel down and right, with the disabled colour drawn over it, gives the
    // caption an engraved look.
    if (!isEnabled()) {
        painter.setPen(colors.color(QPalette::Light));
        painter.drawText(rect().translated(1, 1), Qt::AlignCenter, text());
        painter.setPen(colors.color(QPalette::Disabled, QPalette::ButtonText));
    } else {
        painter.setPen(colors.color(QPalette::ButtonText));
    }
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool CxSkinButton2::hitButton(const QPoint& pos) const
{
    // The base class asks this for presses and releases, so a click needs both inside the shape.
    return m_shaped ? m_shape.contains(pos) : rect().contains(pos);
}

void CxSkinButton2::Notify(MessageId message)
{
    // The sink gets the button pointer only with a click; for other messages it has just the name.
    if (m_sink)
        m_sink->OnSkinButton(message, message == WM_SKINBUTTON_CLICK ? this : nullptr, m_name);
}

void CxSkinButton2::ForwardToParent(QMouseEvent* event)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QMouseEvent forwarded(event->type(), mapToParent(event->position()), event->globalPosition(), event->button(),
        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(parent, &forwarded);
}

void CxSkinButton2::mouseMoveEvent(QMouseEvent* event)
{
    if (!isDown() && !m_hovering) {
        m_hovering = true;
        update();
    }
    ForwardToParent(event);
    QAbstractButton::mouseMoveEvent(event);
}

void CxSkinButton2::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CxSkinButton2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (!m_autoRepeat)
            ForwardToParent(event);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QAbstractButton::mousePressEvent(event);
    m_hovering = false;
    // A toggle changes on the press, not the release, and goes on to the base class so that a
    // click can still follow.
    if (m_toggle) {
        m_checked = !m_checked;
    } else if (m_checked) {
        event->accept(); // a checked push button ignores the press: no click follows
        return;
    }
    m_mouseDown = true;
    if (m_autoRepeat) {
        // The first repeat goes out at once. The delay timer then fires at 1000 and starts the 200
        // timer without a message, so the next repeats come at 1200 and 1400.
        Notify(WM_SKINBUTTON_REPEAT);
        m_timers->Start(kRepeatDelayTimer, 1000);
    }
    QAbstractButton::mousePressEvent(event);
}

void CxSkinButton2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractButton::mouseReleaseEvent(event);
    // The base class comes last because it may emit clicked: the parent or the sink hears of the
    // release before OnClicked runs.
    m_mouseDown = false;
    if (m_autoRepeat) {
        m_timers->Stop(kRepeatDelayTimer);
        m_timers->Stop(kRepeatTimer);
        Notify(WM_SKINBUTTON_RELEASE);
    } else {
        ForwardToParent(event);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CxSkinButton2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Passed on, never a press of the button itself.
    if (!m_autoRepeat)
        ForwardToParent(event);
    event->accept();
}

void CxSkinButton2::focusOutEvent(QFocusEvent* event)
{
    // The release may never arrive once the focus is gone. Clearing the flag makes a running
    // repeat timer send the release message at its next tick and stop.
    m_mouseDown = false;
    QAbstractButton::focusOutEvent(event);
}

void CxSkinButton2::OnClicked()
{
    m_mouseDown = false;
    if (!parentWidget())
        return;
    // Hidden before the message goes out, so the sink already finds the button gone from view.
    if (m_hideAfterClick)
        hide();
    if (!m_autoRepeat)
        Notify(WM_SKINBUTTON_CLICK);
}

void CxSkinButton2::OnTimer(int id)
{
    switch (id) {
    case kBlinkTimer:
        // The phase takes the toggle's value before the toggle flips, so from the second tick on
        // it changes every time: one interval lit, the next not.
        if (m_blinkPhase != m_blinkToggle) {
            m_blinkPhase = m_blinkToggle;
            update();
        }
        m_blinkToggle = !m_blinkToggle;
        break;
    case kRepeatDelayTimer:
        // Stopped by hand so that the delay runs only once per press.
        m_timers->Stop(kRepeatDelayTimer);
        if (m_mouseDown)
            m_timers->Start(kRepeatTimer, 200);
        else
            Notify(WM_SKINBUTTON_RELEASE);
        break;
    case kRepeatTimer:
        if (m_mouseDown) {
            Notify(WM_SKINBUTTON_REPEAT);
        } else {
            Notify(WM_SKINBUTTON_RELEASE);
            m_timers->Stop(kRepeatTimer);
        }
        break;
    }
}

void SetSkinButtonCheck(CxSkinButton2* button, bool checked)
{
    if (button)
        button->SetCheck(checked);
}

bool EnableSkinButton(CxSkinButton2* button, bool enable)
{
    if (!button)
        return false;
    button->setEnabled(enable);
    return true;
}

bool ShowSkinButton(CxSkinButton2* button, int command)
{
    if (!button)
        return false;
    // Only 0 hides; every other command shows the button in the same way.
    button->setVisible(command != 0);
    return true;
}
