/*
 * Draws the button pictures in code instead of loading them. TrovixButtonPicture looks the id up
 * in kButtons, which yields both a symbol and a state, and paints white ground, a rounded face in
 * the state's colour and then the shape from SymbolPath in the state's mark colour. Nothing is
 * cached, so each matching call draws anew.
 */
#include "Trovix/ui/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace qarn::trovix {

namespace {

enum class Symbol { ToStart, Pause, Play, Fast, ToEnd, Print, Save, Browse, Keyboard };

// An id's position in ids is its state and also the index into faces and marks in
// TrovixButtonPicture, so the three must keep one order.
struct ButtonBitmaps {
    Symbol symbol;
    std::array<unsigned, 4> ids; // normal, hover, down, disabled
};

// As the dialog's buttons take them: 4012, 4015, 4016, 4018, 4019, 4032, 4029.
constexpr ButtonBitmaps kButtons[] = {
    { Symbol::ToStart, { 4025, 4028, 4026, 4027 } },
    { Symbol::Pause, { 4021, 4024, 4022, 4023 } },
    { Symbol::Play, { 4009, 4005, 4010, 4011 } },
    { Symbol::Fast, { 4017, 4020, 4018, 4019 } },
    { Symbol::ToEnd, { 4014, 4016, 4013, 4015 } },
    { Symbol::Print, { 4045, 4048, 4046, 4047 } },
    { Symbol::Save, { 4049, 4052, 4050, 4051 } },
    // Browse (normal and hover alike) and the password dialog's keyboard button.
    { Symbol::Browse, { 4055, 4055, 4054, 4056 } },
    { Symbol::Keyboard, { 4063, 4063, 4061, 4061 } },
};

// A negative width turns the triangle round: ToStart passes left 25 and width -12, so the tip lies
// at 13 and points left.
void Triangle(QPainterPath& path, double left, double top, double width, double height)
{
    path.moveTo(left, top);
    path.lineTo(left + width, top + height / 2);
    path.lineTo(left, top + height);
    path.closeSubpath();
}

QPainterPath SymbolPath(Symbol symbol)
{
    QPainterPath path;
    switch (symbol) {
    case Symbol::ToStart:
        path.addRect(9, 7, 3, 12);
        Triangle(path, 25, 7, -12, 12);
        break;
    case Symbol::Pause:
        path.addRect(11, 7, 4, 12);
        path.addRect(19, 7, 4, 12);
        break;
    case Symbol::Play: Triangle(path, 12, 6, 12, 14); break;
    case Symbol::Fast:
        Triangle(path, 7, 7, 10, 12);
        Triangle(path, 17, 7, 10, 12);
        break;
    case Symbol::ToEnd:
        Triangle(path, 9, 7, 12, 12);
        path.addRect(22, 7, 3, 12);
        break;
    case Symbol::Print:
        path.addRect(10, 5, 14, 6);
        path.addRect(7, 11, 20, 8);
        break;
    case Symbol::Save:
        path.addRect(8, 5, 18, 16);
        break;
    case Symbol::Browse:
        // These rectangles overlap from y 9 to 10, and a QPainterPath fills odd-even by default,
        // so the overlap keeps the face's colour.
        path.addRect(7, 9, 20, 11);
        path.addRect(7, 6, 8, 4);
        break;
    case Symbol::Keyboard:
        // Keys of 4 pixels at a step of 5 leave one-pixel gaps; the last ends at x 25 + 4 = 29 and
        // y 16 + 4 = 20, inside the 34 by 26 picture.
        for (int row = 0; row < 3; ++row)
            for (int key = 0; key < 5; ++key)
                path.addRect(5 + key * 5, 6 + row * 5, 4, 4);
        break;
    }
    return path;
}

} // namespace

QImage TrovixButtonPicture(unsigned id)
{
    // Normal, hover, down, disabled.
    const QColor faces[] = { QColor(70, 78, 96), QColor(96, 118, 150), QColor(40, 44, 56), QColor(120, 120, 120) };
    const QColor marks[] = { QColor(230, 236, 245), QColor(255, 255, 255), QColor(255, 220, 120), QColor(180, 180, 180) };
    for (const ButtonBitmaps& button : kButtons) {
        // The first match wins where an id serves two states: 4055 is drawn as normal, not hover,
        // and 4061 as down, not disabled.
        for (size_t state = 0; state < button.ids.size(); ++state) {
            if (button.ids[state] != id)
                continue;
            QImage image(34, 26, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(faces[state]);
            painter.drawRoundedRect(QRectF(0.5, 0.5, 33, 25), 6, 6);
            painter.setBrush(marks[state]);
            painter.drawPath(SymbolPath(button.symbol).translated(state == 2 ? 1 : 0, state == 2 ? 1 : 0));
            return image;
        }
    }
    return {};
}

} // namespace qarn::trovix
