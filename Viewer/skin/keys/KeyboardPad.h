#pragma once
// The keyboard picture the operator types on with the mouse. A press types
// the key's character and draws the key pressed; Caps Lock stays drawn down
// while it is on; Enter, released or dragged off, accepts.

#include "Viewer/skin/keys/AutoMata.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

class KeyboardPad : public QWidget {
public:
    // `up` and `down`: the picture with every key up and every key pressed.
    KeyboardPad(QImage up, QImage down, QWidget* parent = nullptr);

    void SetText(const std::string& text) { m_automata.SetText(text); }
    const std::string& Text() const { return m_automata.GetText(); }
    bool CapsLock() const { return m_capsLock; }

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
    void PressKey(bool pressed);
    bool DrawnPressed(int key) const;

    QImage m_up;
    QImage m_down;
    CAutoMata m_automata;
    bool m_capture = false;
    bool m_capsLock = false;
    bool m_moved = false;
    int m_key = -1;
    bool m_keyDown = false;
};
