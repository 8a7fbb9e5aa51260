#pragma once
// An owner-drawn text button of flat colours with hover tracking: a
// rectangle with a one-pixel border and its caption, in one of four colour
// groups (normal, pressed, hover, disabled). A checked button shows a
// triangle before its caption; in its third state the caption takes the
// average of the text and fill colours.

#include "Viewer/skin/buttons/TrackLookCheckButton.h"

#include <QColor>

#include <array>

class CwUIBnTrackLookTXT : public qarn::skin::TrackLookCheckButton {
    Q_OBJECT
public:
    enum ColourGroup { Normal, Pressed, Hover, Disabled, GroupCount };
    struct Colours {
        QColor fill;
        QColor border;
        QColor text;
    };

    explicit CwUIBnTrackLookTXT(QWidget* parent = nullptr);

    // The owner may replace any group's colours before the button is drawn.
    void SetColours(ColourGroup group, const Colours& colours);
    const Colours& GetColours(ColourGroup group) const { return m_colours[group]; }

    // The group the button draws with now.
    ColourGroup CurrentGroup() const;
    // The caption as drawn: with the triangle and a blank when checked.
    QString DrawnText() const;
    // The caption's colour as drawn: the third state averages text and fill.
    QColor DrawnTextColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<Colours, GroupCount> m_colours;
};
