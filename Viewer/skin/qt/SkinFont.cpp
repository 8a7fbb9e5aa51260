#include "Viewer/skin/qt/SkinFont.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// GDI heights beyond this are no font anyway; held to it, negating one never overflows.
constexpr int kLargestHeight = 32767;

QFont::StyleHint StyleOfFamily(int pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case 0x10:
        return QFont::Serif;
    case kSwissFamily:
        return QFont::SansSerif;
    case 0x30:
        return QFont::Monospace;
    case 0x40:
        return QFont::Cursive;
    case 0x50:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

} // namespace

QFont GdiFont(const std::string& face, int height, int weight, bool italic, int pitchAndFamily)
{
    QFont font(QString::fromStdString(face));
    font.setStyleHint(StyleOfFamily(pitchAndFamily));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? 400 : weight, 100, 900)));
    font.setItalic(italic);
    height = std::clamp(height, -kLargestHeight, kLargestHeight);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell holds the internal leading as well: shrink the em until
        // ascent + descent fit the height.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font).height();
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    return font;
}
