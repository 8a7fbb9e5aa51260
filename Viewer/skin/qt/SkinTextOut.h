#pragma once
// A text element of a skinned window and how it is drawn: from the top-left
// of its rectangle, a text too wide for one line shortened to fit.

#include "Viewer/skin/model/SkinRecords.h"
#include "Viewer/skin/qt/SkinRegion.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <string>

class QFontMetrics;
class QPainter;

struct SkinTextOut : CRegion {
    std::string fontName;
    std::string text;
    int transparent = 0;
    int fontSize = 0; // as GDI: above 0 the cell height, below 0 the character height
    SkinColor fontColor = 0;
    SkinColor backColor = 0;
    QFont font; // made once from the values above
};

QColor ToQColor(SkinColor color);

// The lines `text` shows in a box of `width` × `height`: "\r\n" and "\n"
// end lines and such a text is never shortened. A single line wider than
// the box keeps what fits before "..." when the box holds one line; with
// room for two, the second line is "-" and the rest, itself ending in "..."
// when it is still too wide.
QStringList SkinTextLines(const QString& text, const QFontMetrics& metrics, int width, int height);

// Draws the lines of `text` in the element's font and colours, line i at
// the rectangle's top + (|font size| + 4) × i, each on the background
// colour unless the element is transparent. `shorten` false draws one line
// as it is.
void DrawSkinText(QPainter& painter, const SkinTextOut& element, const QString& text, bool shorten = true);
