#pragma once
// The keyboard picture the operator types on with the mouse. A press types
// the key's character and draws the key pressed; Caps Lock, Shift and Shift
// lock stay drawn down while on; Enter, released or dragged off, accepts.
// What a press may do is the profile's: the viewer's keyboard refuses Space,
// both Shifts and the mode key; the post-processing program's refuses what
// the input kind refuses, and the mode key switches Hangul mode where the
// locale lets it.

#include "Viewer/skin/keys/AutoMata.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

struct KeyboardProfile {
    // Which keys a press may use.
    std::function<bool(int key)> accepts;
    // Whether the mode key may switch Hangul mode on.
    bool hangulAllowed = false;
    // How the text's characters are stored.
    CAutoMata::Encoding encoding = CAutoMata::Encoding::Utf8;

    static KeyboardProfile Viewer();
    // The post-processing program's, for an input kind under a locale id.
    static KeyboardProfile PostProcessing(int kind, unsigned lcid);
};

class KeyboardPad : public QWidget {
public:
    // `up` and `down`: the picture with every key up and every key pressed.
    KeyboardPad(QImage up, QImage down, KeyboardProfile profile, QWidget* parent = nullptr);

    void SetText(const std::string& text) { m_automata.SetText(text); }
    // The committed text and the syllable being composed, in the profile's
    // encoding.
    std::string Text() const { return m_automata.GetText(); }
    bool CapsLock() const { return m_capsLock; }
    bool Shift() const { return m_shift; }
    bool ShiftLock() const { return m_shiftLock; }
    bool HangulMode() const { return m_hangul; }
    const CAutoMata& Automata() const { return m_automata; }

    std::function<void()> onTextChanged;
    std::function<void()> onEnter;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Press(const QPoint& point);
    void SetKey(bool down);
    void ReleaseOnKey();
    bool DrawnPressed(int key) const;

    QImage m_up;
    QImage m_down;
    KeyboardProfile m_profile;
    CAutoMata m_automata;
    bool m_tracking = false;
    bool m_refused = false;
    bool m_dragging = false;
    bool m_capsLock = false;
    bool m_shift = false;
    bool m_shiftLock = false;
    bool m_hangul = false;
    bool m_modeLit = false;
    int m_key = -1;
    bool m_keyDown = false;
};
