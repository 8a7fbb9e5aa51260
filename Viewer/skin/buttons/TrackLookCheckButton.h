#pragma once
// What the text and the image buttons share: hover tracking, the pressed
// look, and the check-box, three-state and radio behaviour their resource
// style asks for, with a private message protocol by which a clicked radio
// button has the other members of its group unchecked.

#include "Viewer/skin/buttons/ButtonCheck.h"

#include <QAbstractButton>

#include <cstdint>

namespace qarn::skin {

class TrackLookCheckButton : public QAbstractButton {
    Q_OBJECT
public:
    // The window style's group bit: this control starts a new group of its dialog.
    static constexpr uint32_t kGroupStyle = 0x00020000u;

    TrackLookCheckButton(RadioProtocol protocol, QWidget* parent);

    // Binds the button as the dialog's control of `windowStyle`: its low word
    // is kept as the button style, the group bit marks a group's first member.
    void Subclass(uint32_t windowStyle);
    uint16_t ButtonStyle() const { return m_style; }

    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    bool IsHovering() const { return m_hovering; }
    bool IsPressed() const { return m_pressed; }

    // A private message sent to the button: the class's query returns its
    // answer value, its uncheck clears the check; anything else returns 0.
    uint32_t SendMessage(unsigned message);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void WalkRadioGroup();

    RadioProtocol m_protocol;
    uint16_t m_style = 0;
    int m_check = 0;
    bool m_hovering = false;
    bool m_pressed = false;
};

// Whether `widget` starts a group of its dialog (for any kind of control:
// the "groupStart" property set by whoever binds it).
bool StartsGroup(const QWidget* widget);

} // namespace qarn::skin
