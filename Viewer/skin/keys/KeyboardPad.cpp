/*
 * Turns mouse events on the keyboard picture into text and mode changes. Press finds the key, asks
 * the profile, switches the modes and calls SetKey, which types through m_automata; moves and the
 * release then put the key up or down again. Painting reads the same state through DrawnPressed,
 * so the handlers change flags and ask for an update instead of drawing.
 */
#include "Viewer/skin/keys/KeyboardPad.h"

#include "Viewer/skin/keys/KeyTable.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadHeight = 167;

int KeyAt(const QPoint& point) { return keys::HitTest(point.x(), point.y()); }

// The left Shift holds for one key, the right one is the lock.
bool IsShift(int key) { return key == keys::kShiftLeft; }
bool IsShiftLock(int key) { return key == keys::kShiftRight; }

} // namespace

KeyboardProfile KeyboardProfile::Viewer()
{
    KeyboardProfile profile;
    profile.accepts = [](int key) { return !keys::IsInert(key); };
    return profile;
}

KeyboardProfile KeyboardProfile::PostProcessing(int kind, unsigned lcid)
{
    KeyboardProfile profile;
    // The kind is captured by value because the function is called long after this one returns.
    profile.accepts = [kind](int key) { return keys::KindAccepts(kind, key); };
    profile.hangulAllowed = keys::HangulModeAllowed(lcid);
    profile.encoding = CAutoMata::Encoding::Cp949;
    return profile;
}

// m_automata reads m_profile, not the moved-from parameter, so m_profile must stay declared before
// it.
KeyboardPad::KeyboardPad(QImage up, QImage down, KeyboardProfile profile, QWidget* parent)
    : QWidget(parent)
    , m_up(std::move(up))
    , m_down(std::move(down))
    , m_profile(std::move(profile))
    , m_automata(m_profile.encoding)
{
    // Calling an empty std::function throws, so Press needs a rule here; the viewer's stands in.
    if (!m_profile.accepts)
        m_profile.accepts = KeyboardProfile::Viewer().accepts;
    setFixedSize(keys::kPictureWidth, kPadHeight);
    // Starts the automata in the same mode as m_hangul.
    m_automata.SetHangulMode(false);
}

bool KeyboardPad::DrawnPressed(int key) const
{
    if ((key == keys::kCapsLock && m_capsLock) || (IsShift(key) && m_shift) || (IsShiftLock(key) && m_shiftLock)
        || (key == keys::kLanguage && m_modeLit))
        return true;
    if (!m_keyDown || m_key < 0)
        return false;
    // The two Enter rectangles are one key to the eye and go down together.
    if (keys::IsEnter(m_key))
        return keys::IsEnter(key);
    // Holding the lock draws both Shifts down, even on the press that switches it off.
    if (IsShiftLock(m_key))
        return IsShift(key) || IsShiftLock(key);
    return key == m_key;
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
        // Copies the key's rectangle from the same place in the pressed picture, so both pictures
        // must share one layout.
        painter.drawImage(rect.topLeft(), m_down, rect);
    }
}

// Draws the current key down or up; down types its character unless the
// pointer came back onto it, up on Enter accepts.
void KeyboardPad::SetKey(bool down)
{
    // Ignoring a call that changes nothing keeps moves within a held key from typing it again.
    if (m_key < 0 || down == m_keyDown)
        return;
    m_keyDown = down;
    update();
    if (down) {
        if (m_key <= keys::kBackspace && !m_dragging) {
            // Key 14 sends Q; Caps Lock and Shift reach the automata by their own calls in Press.
            m_automata.InputKey(m_key == keys::kBackspace ? CAutoMata::kBackspace : keys::kLayout[m_key]);
            if (onTextChanged)
                onTextChanged();
        }
        return;
    }
    // Shift acts on one key unless Shift lock holds it.
    if (!m_shiftLock && m_shift && !IsShiftLock(m_key))
        m_shift = false;
    // Sliding from one Enter rectangle to the other also gets here, as mouseMoveEvent compares
    // exact key indexes.
    if (keys::IsEnter(m_key) && onEnter)
        onEnter();
}

void KeyboardPad::Press(const QPoint& point)
{
    m_key = KeyAt(point);
    // SetKey skips a state that is already set, so the key must count as up for the press to type.
    m_keyDown = false;
    // The locale limits switching Hangul mode on; switching it off is not refused here.
    const bool modeRefused = m_key == keys::kLanguage && !m_hangul && !m_profile.hangulAllowed;
    // The test for -1 comes first, so the profile is not asked about a point outside the keys.
    m_refused = m_key < 0 || modeRefused || !m_profile.accepts(m_key);
    if (m_refused) {
        m_key = -1;
        return;
    }
    m_tracking = true;
    if (m_key == keys::kCapsLock) {
        m_capsLock = !m_capsLock;
        m_automata.SetCapsLock(m_capsLock);
    } else if (IsShift(m_key)) {
        m_shift = !m_shift;
        m_automata.SetShift(m_shift);
        // Takes the automata's answer over the toggle, so the drawn Shift matches what typing will
        // do.
        m_shift = m_automata.Shift();
    } else if (IsShiftLock(m_key)) {
        m_shiftLock = !m_shiftLock;
        // The lock carries Shift with it, both on and off.
        m_shift = m_shiftLock;
        m_automata.SetShiftLock(m_shiftLock);
    } else if (m_key == keys::kLanguage) {
        m_hangul = !m_hangul;
        m_automata.SetHangulMode(m_hangul);
        // The mode key lies above kBackspace, so SetKey will not report this change.
        if (onTextChanged)
            onTextChanged();
    }
    SetKey(true);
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
    if (!m_tracking)
        return;
    SetKey(KeyAt(event->position().toPoint()) == m_key);
    // Set by any tracked move, so a pointer that leaves the key and returns redraws it without
    // typing a second time.
    m_dragging = true;
}

// A release over the pressed key: the sticky keys stay down while on.
void KeyboardPad::ReleaseOnKey()
{
    const bool sticky = (m_key == keys::kCapsLock && m_capsLock) || (IsShift(m_key) && m_shift)
        || (IsShiftLock(m_key) && m_shiftLock);
    if (m_key == keys::kLanguage) {
        if (m_hangul) {
            m_modeLit = false;
            SetKey(false);
        } else {
            m_modeLit = true;
            m_keyDown = !m_keyDown;
        }
        m_automata.SetHangulMode(m_hangul);
    } else if (sticky) {
        // Bypasses SetKey, which would clear m_shift as the left Shift itself goes up; the next
        // key's release clears it instead.
        m_keyDown = !m_keyDown;
    } else {
        SetKey(false);
    }
    // The branches that flip m_keyDown directly have not asked for a repaint.
    update();
}

void KeyboardPad::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool tracked = m_tracking;
    m_tracking = false;
    // After a release elsewhere there is nothing to do: the move off the key has already put it
    // up.
    if (tracked && !m_refused && KeyAt(event->position().toPoint()) == m_key)
        ReleaseOnKey();
    m_dragging = false;
}
