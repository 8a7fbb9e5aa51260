/*
 * Draws a flat text button from a table of colours. CurrentGroup() picks the row by the button's
 * state, and the check state separately alters the caption and its colour, so a checked button
 * still shows its hover and pressed colours. Painting reads all of this afresh each time.
 */
#include "Viewer/skin/buttons/UIBnTrackLookTXT.h"

#include <QPainter>

namespace {

// Halves round down per channel: text 115 and fill 230 give 172.
QColor Average(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

// The rows follow ColourGroup (normal, pressed, hover, disabled) and the columns follow Colours
// (fill, border, text).
CwUIBnTrackLookTXT::CwUIBnTrackLookTXT(QWidget* parent)
    : TrackLookCheckButton(qarn::skin::kTextButtonProtocol, parent)
    , m_colours { {
          { QColor(230, 230, 230), QColor(255, 255, 255), QColor(115, 115, 115) },
          { QColor(0, 0, 0), QColor(255, 255, 255), QColor(255, 255, 255) },
          { QColor(255, 255, 255), QColor(230, 192, 192), QColor(0, 0, 0) },
          { QColor(115, 115, 115), QColor(218, 218, 218), QColor(218, 218, 218) },
      } }
{
}

void CwUIBnTrackLookTXT::SetColours(ColourGroup group, const Colours& colours)
{
    m_colours[group] = colours;
    update();
}

// Disabled outranks pressed, and pressed outranks hover.
CwUIBnTrackLookTXT::ColourGroup CwUIBnTrackLookTXT::CurrentGroup() const
{
    if (!isEnabled())
        return Disabled;
    if (IsPressed())
        return Pressed;
    if (IsHovering())
        return Hover;
    return Normal;
}

QString CwUIBnTrackLookTXT::DrawnText() const
{
    if (GetCheck() == 1 || GetCheck() == 2)
        return QStringLiteral("\u25B6 ") + text();
    return text();
}

QColor CwUIBnTrackLookTXT::DrawnTextColour() const
{
    const Colours& colours = m_colours[CurrentGroup()];
    return GetCheck() == 2 ? Average(colours.text, colours.fill) : colours.text;
}

void CwUIBnTrackLookTXT::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Colours& colours = m_colours[CurrentGroup()];
    const QRect item = rect();
    // The whole area takes the border colour first; the fill, inset by one pixel, leaves that edge
    // showing.
    painter.fillRect(item, colours.border);
    painter.fillRect(item.adjusted(1, 1, -1, -1), colours.fill);

    QRect textRect = item;
    // The caption moves down and right while pressed; the frame stays put.
    if (IsPressed())
        textRect.translate(2, 2);
    painter.setPen(DrawnTextColour());
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, DrawnText());
}
