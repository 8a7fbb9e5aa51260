/*
 * Draws the faces of the form's buttons and sliders in memory. TemplatePictureLoader captures a
 * control's size, image ids and symbol, and the function it returns draws a picture whenever it is
 * asked for an id. For a button, the id's position in the image list decides the look.
 */
#include "Viewer/shell/viewqt/TemplatePictures.h"

#include "Viewer/shell/view/ViewSettings.h"

#include <QPainter>

#include <algorithm>

namespace qarn::viewqt {
namespace {

const QColor kPanel(68, 74, 93);

struct ButtonSymbol {
    int id;
    const char* text;
};

// What a button shows on its face (channel buttons show their number).
constexpr ButtonSymbol kSymbols[] = {
    {1332, "1"}, {1334, "4"}, {1336, "9"}, {1339, "16"}, {1105, "\u21BB"}, {1120, "\u25C2"},
    {1121, "\u25B8"}, {1111, "\u25B6"}, {1112, "\u2016"}, {1113, "\u25C0"}, {1114, "\u21E4"},
    {1115, "\u21E5"}, {1116, "\u25C0\u25C0"}, {1117, "\u25B6\u25B6"}, {1118, "|\u25C0"},
    {1119, "\u25B6|"}, {1103, "\u2922"}, {1346, "\u25A6"}, {1296, "T"}, {1100, "\u263C"},
    {1109, "B"}, {1101, "CD"}, {1110, "P"}, {1104, "\u00D7"}, {1033, "Search"}, {1102, "Event"},
    {1108, "Option"},
};

// The table is searched first, then the channel buttons, whose channel counts from 0 but shows
// from 1. An unknown id gives an empty string and so a blank face.
QString Symbol(int id)
{
    for (const ButtonSymbol& symbol : kSymbols)
        if (symbol.id == id)
            return QString::fromUtf8(symbol.text);
    for (int channel = 0; channel < qarn::view::kMaxChannels; ++channel)
        if (qarn::view::ChannelButtonId(channel) == id)
            return QString::number(channel + 1);
    return {};
}

// The order follows a button's image list, from position 0 for Normal to 4 for Checked. The loader
// casts positions to this type, so reordering would mix up the pictures.
enum class Look { Normal, Hover, Disabled, Pressed, Checked };

// Pressed and Checked share a dark face and differ only in symbol colour, as do Normal and
// Disabled on the lighter one.
QImage ButtonFace(QSize size, Look look, const QString& symbol)
{
    QImage image(size, QImage::Format_RGB32);
    QColor face = kPanel.lighter(look == Look::Hover ? 160 : 130);
    if (look == Look::Pressed || look == Look::Checked)
        face = kPanel.darker(140);
    image.fill(kPanel);
    QPainter painter(&image);
    const QRect box = image.rect().adjusted(1, 1, -2, -2);
    painter.setPen(look == Look::Pressed || look == Look::Checked ? kPanel.darker(200) : kPanel.lighter(200));
    painter.setBrush(face);
    painter.drawRoundedRect(box, 3, 3);
    QFont font = painter.font();
    // Longer symbols get smaller type, capped by the height less 10 and never under 8 pixels: "4"
    // on a 22-pixel-high button gives min(12, 16) = 12.
    font.setPixelSize(std::max(8, std::min(size.height() - 10, symbol.size() > 4 ? 9 : symbol.size() > 2 ? 11 : 16)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(look == Look::Disabled ? QColor(120, 124, 136)
                   : look == Look::Checked ? QColor(255, 200, 60) : QColor(235, 238, 245));
    painter.drawText(box, Qt::AlignCenter, symbol);
    return image;
}

QImage SliderChannel(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter painter(&image);
    // At a height of 20 the middle is 10: the dark groove fills rows 8 to 11 and the light line
    // lies on row 12.
    const int middle = size.height() / 2;
    painter.fillRect(QRect(2, middle - 2, size.width() - 4, 4), QColor(28, 30, 38));
    painter.setPen(kPanel.lighter(170));
    painter.drawLine(2, middle + 2, size.width() - 3, middle + 2);
    return image;
}

QImage SliderThumb(QSize size)
{
    QImage image(QSize(9, std::max(1, size.height())), QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter painter(&image);
    painter.setPen(QColor(28, 30, 38));
    painter.setBrush(QColor(205, 210, 222));
    painter.drawRoundedRect(image.rect().adjusted(0, 1, -1, -2), 2, 2);
    return image;
}

} // namespace

BitmapResourceLoader TemplatePictureLoader(const qarn::view::TemplateControl& control)
{
    // At least one pixel each way keeps the image from being null, which could not be painted on.
    const QSize size(std::max(1, control.rect.Width()), std::max(1, control.rect.Height()));
    const auto images = control.images;
    if (control.kind == qarn::view::TemplateKind::Slider) {
        return [size, images](unsigned id) {
            return static_cast<int>(id) == images[0] ? SliderChannel(size) : SliderThumb(size);
        };
    }
    const QString symbol = Symbol(control.id);
    return [size, images, symbol](unsigned id) {
        const auto at = std::find(images.begin(), images.end(), static_cast<int>(id));
        // An unlisted id yields the end position, which the cap of 4 turns into Checked.
        const auto look = static_cast<Look>(std::min<std::ptrdiff_t>(at - images.begin(), 4));
        return ButtonFace(size, look, symbol);
    };
}

} // namespace qarn::viewqt
