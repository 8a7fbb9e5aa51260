#include "Viewer/skin/keys/KeyboardPad.h"

#include "Viewer/skin/keys/KeyTable.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadHeight = 167;

int KeyAt(const QPoint& point) { return keys::HitTest(point.x(), point.y()); }

}  // namespace

KeyboardPad::KeyboardPad(QImage up, QImage down, QWidget* parent)
    : QWidget(parent), m_up(std::move(up)), m_down(std::move(down))
{
    setFixedSize(keys::kPictureWidth, kPadHeight);
}

bool KeyboardPad::DrawnPressed(int key) const
{
    if (key == keys::kCapsLock && m_capsLock)
        return true;
    if (!m_keyDown || m_key < 0)
        return false;
    return key == m_key || (keys::IsEnter(key) && keys::IsEnter(m_key));
}

void KeyboardPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_up);
    for (int key = 0; key < keys::kKeyCount; ++key) {
        if (!DrawnPressed(key))
            continue;
        const keys::KeyRect& r = keys::KeyRects()[key];
        const QRect rect(r.x, r.y, r.width, r.height);
        painter.drawImage(rect.topLeft(), m_down, rect);
    }
}

void KeyboardPad::PressKey(bool pressed)
{
    if (m_key < 0 || pressed == m_keyDown)
        return;
    m_keyDown = pressed;
    update();
    if (pressed && !m_moved && keys::TypesCharacter(m_key)) {
        m_automata.InputKey(m_key == keys::kBackspace ? CAutoMata::kBackspace : keys::kLayout[m_key]);
        if (onTextChanged)
            onTextChanged();
    }
    if (!pressed && keys::IsEnter(m_key) && onEnter)
        onEnter();
}

void KeyboardPad::Press(const QPoint& point)
{
    m_key = KeyAt(point);
    if (keys::IsInert(m_key)) {
        m_key = -1;
        return;
    }
    m_capture = true;
    if (m_key == keys::kCapsLock) {
        m_capsLock = !m_capsLock;
        m_automata.SetCapsLock(m_capsLock);
    }
    PressKey(true);
}

void KeyboardPad::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press(event->position().toPoint());
}

// The second press of a double click arrives as the double click: it types
// (and toggles Caps Lock) like any press.
void KeyboardPad::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press(event->position().toPoint());
}

void KeyboardPad::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_capture)
        return;
    PressKey(KeyAt(event->position().toPoint()) == m_key);
    m_moved = true;
}

void KeyboardPad::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_capture)
        return;
    m_capture = false;
    if (KeyAt(event->position().toPoint()) == m_key) {
        if (m_key == keys::kCapsLock && m_capsLock) {
            m_keyDown = !m_keyDown;
        } else {
            PressKey(false);
        }
    }
    m_moved = false;
}
