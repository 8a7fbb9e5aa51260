/*
 * Draws the skin's pictures in memory and returns them as images; saving is left to the caller.
 * The public functions start from a filled image, and the button and menu pictures then share one
 * icon routine that scales with the area it is given. Sizes and places come largely from the
 * SkinGeometry tables, which also feed the XML, so strip cells and counts must agree with what
 * SkinFile writes.
 */
#include "SkinPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skinmaker {

namespace {

// The fill is needed because a new QImage holds undefined pixels. The format has no alpha, so
// smoothed edges blend into this colour, which should be that of the surface the picture lies on.
QImage Blank(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// A triangle pointing right (or left) filling `box`'s height.
QPainterPath Arrow(const QRectF& box, bool right)
{
    // The flat side spans the full height of the box and the tip sits halfway down the opposite
    // side.
    return right ? Triangle(box.topLeft(), QPointF(box.right(), box.center().y()), box.bottomLeft())
                 : Triangle(box.topRight(), QPointF(box.left(), box.center().y()), box.bottomRight());
}

void Grid(QPainter& p, const QRectF& box, int cells, QColor color)
{
    // Small cells get a thinner gap. Each cell gives up the gap at its right and bottom: a
    // 15.4-pixel grid of four has steps of 3.85 and squares of 2.85.
    const double gap = cells > 3 ? 1.0 : 1.5;
    const double step = box.width() / cells;
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c)
            p.fillRect(QRectF(box.left() + c * step, box.top() + r * step, step - gap, step - gap), color);
}

// The icon in a square of `s` pixels centred in `box`.
void DrawIcon(QPainter& p, Icon icon, const QRectF& area, QColor color, int number)
{
    // The shorter side decides: a 36 x 32 button gives s = 17.92 and a pen of about 2 pixels. The
    // shapes below are fractions of s, so they scale together.
    const double s = std::min(area.width(), area.height()) * 0.56;
    const QRectF box(area.center().x() - s / 2, area.center().y() - s / 2, s, s);
    const QPen pen(color, std::max(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Filled shapes are the default. Outline icons swap to `pen` and no brush in their own case,
    // and the painter is left in whatever state the last case set.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double bar = s / 6;
    // The two halves hold the double arrows of the fast icons.
    const QRectF left(box.left(), box.top(), box.width() / 2, box.height());
    const QRectF right(box.center().x(), box.top(), box.width() / 2, box.height());
    switch (icon) {
    case Icon::Play:
        p.drawPath(Arrow(box.adjusted(s / 8, 0, -s / 8, 0), true));
        break;
    case Icon::PlayBackward:
        p.drawPath(Arrow(box.adjusted(s / 8, 0, -s / 8, 0), false));
        break;
    case Icon::Pause:
        // Each bar is s / 4 wide and s / 6 in from its side, which leaves a gap of s / 6 between
        // them.
        p.drawRect(QRectF(box.left() + s / 6, box.top(), s / 4, s));
        p.drawRect(QRectF(box.right() - s / 6 - s / 4, box.top(), s / 4, s));
        break;
    case Icon::FastForward:
        p.drawPath(Arrow(left, true));
        p.drawPath(Arrow(right, true));
        break;
    case Icon::FastBackward:
        p.drawPath(Arrow(left, false));
        p.drawPath(Arrow(right, false));
        break;
    case Icon::StepForward:
        // The arrow stops 1.6 bar widths before the edge and the bar takes the last one, so 0.6 of
        // a bar stays free between them.
        p.drawPath(Arrow(box.adjusted(0, 0, -bar * 1.6, 0), true));
        p.drawRect(QRectF(box.right() - bar, box.top(), bar, s));
        break;
    case Icon::StepBackward:
        p.drawRect(QRectF(box.left(), box.top(), bar, s));
        p.drawPath(Arrow(box.adjusted(bar * 1.6, 0, 0, 0), false));
        break;
    case Icon::GoEnd:
        // Across the box the arrows cover 0 to 0.42 and 0.40 to 0.82 of s, and the bar starts at
        // about 0.83. GoStart is the mirrored arrangement.
        p.drawPath(Arrow(QRectF(box.left(), box.top(), s * 0.42, s), true));
        p.drawPath(Arrow(QRectF(box.left() + s * 0.4, box.top(), s * 0.42, s), true));
        p.drawRect(QRectF(box.right() - bar, box.top(), bar, s));
        break;
    case Icon::GoStart:
        p.drawRect(QRectF(box.left(), box.top(), bar, s));
        p.drawPath(Arrow(QRectF(box.left() + s * 0.18, box.top(), s * 0.42, s), false));
        p.drawPath(Arrow(QRectF(box.left() + s * 0.58, box.top(), s * 0.42, s), false));
        break;
    case Icon::PreviousHour:
    case Icon::NextHour: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // The clock face is drawn smaller than the box to make room for the corner mark.
        const QRectF face = box.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12);
        p.drawEllipse(face);
        p.drawLine(face.center(), QPointF(face.center().x(), face.top() + s * 0.16));
        p.drawLine(face.center(), QPointF(face.center().x() + s * 0.18, face.center().y()));
        const bool next = icon == Icon::NextHour;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The mark is a right-angled triangle with its square corner in the box's upper right for
        // the next hour and upper left for the previous one; the sign of s * 0.3 turns it inwards.
        const double x = next ? box.right() - s * 0.02 : box.left() + s * 0.02;
        p.drawPath(Triangle(QPointF(x, box.top() + s * 0.05), QPointF(x + (next ? -s * 0.3 : s * 0.3), box.top() + s * 0.05),
            QPointF(x, box.top() + s * 0.35)));
        break;
    }
    case Icon::Sound:
    case Icon::SoundMuted: {
        // One closed outline for both sound icons, symmetrical about the middle line; it ends at
        // 0.55 of s, leaving the right side for waves or cross.
        QPainterPath speaker;
        speaker.moveTo(box.left(), box.top() + s * 0.35);
        speaker.lineTo(box.left() + s * 0.25, box.top() + s * 0.35);
        speaker.lineTo(box.left() + s * 0.55, box.top() + s * 0.08);
        speaker.lineTo(box.left() + s * 0.55, box.bottom() - s * 0.08);
        speaker.lineTo(box.left() + s * 0.25, box.bottom() - s * 0.35);
        speaker.lineTo(box.left(), box.bottom() - s * 0.35);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // Leaves the case before the arcs are drawn, so the muted icon has no waves.
        if (icon == Icon::SoundMuted) {
            // A cross where the sound waves were.
            const QRectF cross(box.left() + s * 0.66, box.top() + s * 0.34, s * 0.32, s * 0.32);
            p.drawLine(cross.topLeft(), cross.bottomRight());
            p.drawLine(cross.bottomLeft(), cross.topRight());
            break;
        }
        // Qt counts angles in sixteenths of a degree from three o'clock: from -50 over 100
        // degrees, the arc opens evenly to the right.
        p.drawArc(QRectF(box.left() + s * 0.4, box.top() + s * 0.25, s * 0.4, s * 0.5), -50 * 16, 100 * 16);
        p.drawArc(QRectF(box.left() + s * 0.35, box.top() + s * 0.05, s * 0.65, s * 0.9), -50 * 16, 100 * 16);
        break;
    }
    case Icon::Zoom:
    case Icon::Search: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        const QRectF lens(box.left(), box.top(), s * 0.68, s * 0.68);
        p.drawEllipse(lens);
        // The handle starts at 0.60 of s in both directions, just outside the ring, which crosses
        // the diagonal at about 0.58.
        p.drawLine(QPointF(lens.right() - s * 0.08, lens.bottom() - s * 0.08), box.bottomRight());
        // The plus sign is the only difference between the two lens icons.
        if (icon == Icon::Zoom) {
            p.drawLine(QPointF(lens.center().x() - s * 0.16, lens.center().y()),
                QPointF(lens.center().x() + s * 0.16, lens.center().y()));
            p.drawLine(QPointF(lens.center().x(), lens.center().y() - s * 0.16),
                QPointF(lens.center().x(), lens.center().y() + s * 0.16));
        }
        break;
    }
    case Icon::ZoomCrop: {
        // A dashed frame with a lens: zoom to a drawn area.
        p.setBrush(Qt::NoBrush);
        // A copy keeps `pen` solid for the lens. Dash lengths count in pen widths, so the thinner
        // pen also gives shorter dashes.
        QPen dashed = pen;
        dashed.setWidthF(std::max(1.0, s / 14));
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawRect(QRectF(box.left(), box.top(), s * 0.62, s * 0.62));
        p.setPen(pen);
        const QRectF lens(box.left() + s * 0.38, box.top() + s * 0.38, s * 0.42, s * 0.42);
        p.drawEllipse(lens);
        p.drawLine(QPointF(lens.right() - s * 0.04, lens.bottom() - s * 0.04), box.bottomRight());
        break;
    }
    case Icon::Panorama: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        QPainterPath frame;
        frame.moveTo(box.left(), box.top() + s * 0.2);
        // The control point lies at 0.32, but the curve goes only halfway towards it and sags to
        // 0.26 in the middle; the lower edge mirrors this.
        frame.quadTo(box.center().x(), box.top() + s * 0.32, box.right(), box.top() + s * 0.2);
        frame.lineTo(box.right(), box.bottom() - s * 0.2);
        frame.quadTo(box.center().x(), box.bottom() - s * 0.32, box.left(), box.bottom() - s * 0.2);
        frame.closeSubpath();
        p.drawPath(frame);
        break;
    }
    case Icon::NextGroup:
        // The grid takes the left 0.6 of s and the arrow starts at 0.7, so the two stay apart.
        Grid(p, QRectF(box.left(), box.top() + s * 0.2, s * 0.6, s * 0.6), 2, color);
        p.drawPath(Triangle(QPointF(box.right() - s * 0.3, box.top() + s * 0.25), QPointF(box.right(), box.center().y()),
            QPointF(box.right() - s * 0.3, box.bottom() - s * 0.25)));
        break;
    case Icon::Event: {
        // A bell.
        QPainterPath bell;
        bell.moveTo(box.left() + s * 0.12, box.bottom() - s * 0.2);
        bell.quadTo(box.left() + s * 0.25, box.bottom() - s * 0.35, box.left() + s * 0.25, box.top() + s * 0.4);
        // The control point lies above the box, yet the curve peaks at about 0.175 of s below the
        // top.
        bell.quadTo(box.center().x(), box.top() - s * 0.05, box.right() - s * 0.25, box.top() + s * 0.4);
        bell.quadTo(box.right() - s * 0.25, box.bottom() - s * 0.35, box.right() - s * 0.12, box.bottom() - s * 0.2);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(box.center().x(), box.bottom() - s * 0.08), s * 0.1, s * 0.1);
        break;
    }
    case Icon::Adjust: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawEllipse(box);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Starts at twelve o'clock and runs half a turn counterclockwise, so the left half of the
        // ring is filled.
        p.drawPie(box, 90 * 16, 180 * 16);
        break;
    }
    case Icon::Clip: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawRect(box.adjusted(0, s * 0.15, 0, -s * 0.15));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Three holes along the top and bottom edges of the frame, at 0.12, 0.42 and 0.72 of s,
        // each 0.14 wide.
        for (int k = 0; k < 3; ++k) {
            p.drawRect(QRectF(box.left() + s * (0.12 + 0.3 * k), box.top() + s * 0.22, s * 0.14, s * 0.1));
            p.drawRect(QRectF(box.left() + s * (0.12 + 0.3 * k), box.bottom() - s * 0.32, s * 0.14, s * 0.1));
        }
        break;
    }
    case Icon::Disc: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawEllipse(box);
        p.drawEllipse(box.center(), s * 0.12, s * 0.12);
        break;
    }
    case Icon::Print: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // The body first, then the sheet going in above it and the sheet coming out, which
        // overlaps the body's lower edge.
        p.drawRect(QRectF(box.left(), box.top() + s * 0.35, s, s * 0.4));
        p.drawRect(QRectF(box.left() + s * 0.22, box.top(), s * 0.56, s * 0.35));
        p.drawRect(QRectF(box.left() + s * 0.22, box.top() + s * 0.6, s * 0.56, s * 0.4));
        break;
    }
    case Icon::Motion: {
        // A target: where something moved.
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawEllipse(box.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12));
        // The four lines run inwards across the ring and stop at 0.3 of s, so the centre stays
        // open.
        p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.top() + s * 0.3));
        p.drawLine(QPointF(box.center().x(), box.bottom()), QPointF(box.center().x(), box.bottom() - s * 0.3));
        p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.left() + s * 0.3, box.center().y()));
        p.drawLine(QPointF(box.right(), box.center().y()), QPointF(box.right() - s * 0.3, box.center().y()));
        break;
    }
    case Icon::Gear: {
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen points, 22.5 degrees apart, alternate between the outer and inner radius and so
        // form eight teeth.
        for (int k = 0; k < 2 * teeth; ++k) {
            const double angle = M_PI * k / teeth;
            const double radius = (k % 2 == 0) ? s / 2 : s * 0.36;
            const QPointF at(box.center().x() + radius * std::cos(angle), box.center().y() + radius * std::sin(angle));
            k == 0 ? gear.moveTo(at) : gear.lineTo(at);
        }
        gear.closeSubpath();
        gear.addEllipse(box.center(), s * 0.14, s * 0.14);
        // With the odd-even rule the circle inside the outline becomes a hole, through which the
        // button face shows.
        gear.setFillRule(Qt::OddEvenFill);
        p.drawPath(gear);
        break;
    }
    case Icon::Tools:
        // The bars start at 0.10, 0.43 and 0.76 of s, so the last one ends at 0.90 and the set is
        // centred.
        for (int k = 0; k < 3; ++k)
            p.drawRoundedRect(QRectF(box.left(), box.top() + s * (0.1 + 0.33 * k), s, s * 0.14), 1, 1);
        break;
    case Icon::Power: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // The ring is open at the top, where the bar stands.
        p.drawArc(box.adjusted(s * 0.05, s * 0.1, -s * 0.05, 0), 60 * 16, -300 * 16);
        p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.center().y()));
        break;
    }
    case Icon::Calendar: {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawRect(box.adjusted(0, s * 0.12, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The filled band is the calendar's head; it starts on the frame's upper edge.
        p.drawRect(QRectF(box.left(), box.top() + s * 0.12, s, s * 0.22));
        break;
    }
    case Icon::GoTime:
        p.drawPath(Arrow(box.adjusted(s * 0.2, s * 0.05, -s * 0.1, -s * 0.05), true));
        break;
    case Icon::Up:
        // The tip stays 0.15 of s inside the box, which makes the arrow flatter than it is wide.
        p.drawPath(Triangle(box.bottomLeft(), QPointF(box.center().x(), box.top() + s * 0.15), box.bottomRight()));
        break;
    case Icon::Down:
        p.drawPath(Triangle(box.topLeft(), QPointF(box.center().x(), box.bottom() - s * 0.15), box.topRight()));
        break;
    case Icon::Left:
        p.drawPath(Arrow(box.adjusted(s * 0.2, 0, -s * 0.2, 0), false));
        break;
    case Icon::Right:
        p.drawPath(Arrow(box.adjusted(s * 0.2, 0, -s * 0.2, 0), true));
        break;
    case Icon::Screens1:
    case Icon::Screens4:
    case Icon::Screens9:
    case Icon::Screens16: {
        const int cells = icon == Icon::Screens1 ? 1 : icon == Icon::Screens4 ? 2 : icon == Icon::Screens9 ? 3 : 4;
        // Measured from the whole area and not from `box`: 0.7 instead of 0.56, as sixteen squares
        // would be too small otherwise.
        const double side = std::min(area.width(), area.height()) * 0.7;
        Grid(p, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side), cells, color);
        break;
    }
    case Icon::Number: {
        QFont font("DejaVu Sans");
        // Rounded down: a 23-pixel button gives digits of 11 pixels. Text is drawn with the pen,
        // so the colour goes there and not into the brush.
        font.setPixelSize(static_cast<int>(area.height() * 0.5));
        font.setBold(true);
        p.setFont(font);
        p.setPen(color);
        p.drawText(area, Qt::AlignCenter, QString::number(number));
        break;
    }
    }
}

} // namespace

// Paints from back to front: panels, video area, title, then the wells over the panels. A later
// shape covers an earlier one, so the order counts.
QImage DrawBackground()
{
    QImage image = Blank(QSize(kWidth, kHeight), kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(786, 6, 232, 580), 8, 8); // right column
    p.drawRoundedRect(QRectF(6, 590, 1012, 172), 8, 8); // bottom band
    // The video area with a thin frame.
    p.setBrush(kVideo);
    p.setPen(QPen(QColor(0x33, 0x38, 0x40), 1));
    // The half pixels put the one-pixel pen squarely on whole pixels, and the frame stays outside
    // the 768 x 576 video area.
    p.drawRect(QRectF(ScreenRect()).adjusted(-1.5, -1.5, 0.5, 0.5));
    p.setPen(Qt::NoPen);
    // Product name over the column, the accent as a thin line under it.
    QFont font("DejaVu Sans");
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kIconHover);
    p.drawText(QRect(800, 12, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, "QarnViewer");
    p.fillRect(QRect(800, 38, 40, 2), kAccent);
    // Wells behind the time line and the calendar.
    p.setPen(Qt::NoPen);
    p.setBrush(kWell);
    // The extra 20 pixels at the right and bottom take in the two sliders: the well reaches 776
    // and 760, the sliders 772 and 756.
    p.drawRoundedRect(QRectF(TimeLineRect()).adjusted(-4, -4, 20, 20), 4, 4);
    p.drawRoundedRect(QRectF(794, 124, 212, 154), 4, 4);
    p.drawRoundedRect(QRectF(794, 42, 212, 62), 4, 4); // date and time
    for (const TextSpec& text : TextOuts()) {
        // The underscore leaves out "CalendarDate", which gets no well. The full rectangle is
        // painted here, while TextRect gives the place of the text inside it.
        if (QString(text.name).startsWith("Calendar_"))
            p.drawRoundedRect(QRectF(text.rect).adjusted(0, 0, 0, 0), 3, 3);
    }
    return image;
}

// Draws the button four times side by side, so a 36 x 32 button gives a strip of 144 x 32.
// SkinFile writes the same count of four.
QImage DrawButtonStrip(const ButtonSpec& button)
{
    const QSize cell = button.rect.size();
    QImage strip = Blank(QSize(cell.width() * 4, cell.height()), kPanel);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Faces and icon colours are paired by cell: plain, hover, accent, and last a dull face with
    // the disabled icon colour. The order is part of the skin's format, so do not sort it.
    const QColor faces[4] = { kFace, kFaceHover, kAccent, QColor(0x2A, 0x2E, 0x35) };
    const QColor icons[4] = { kIcon, kIconHover, kIconHover, kIconDisabled };
    for (int k = 0; k < 4; ++k) {
        const QRectF area(cell.width() * k, 0, cell.width(), cell.height());
        // Pen and brush are set anew for each cell because DrawIcon changes both. Only the hover
        // cell has an outline.
        p.setPen(k == 1 ? QPen(QColor(0x55, 0x5D, 0x69), 1) : Qt::NoPen);
        p.setBrush(faces[k]);
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        DrawIcon(p, button.icon, area, icons[k], button.number);
    }
    return strip;
}

// The track is 4 pixels thick, centred, and stops 2 pixels before each end: a 140 x 16 channel
// gets a track of 136 x 4 at 2, 6.
QImage DrawSliderChannel(QSize size, bool vertical)
{
    QImage image = Blank(size, kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x14, 0x16, 0x1A));
    const QRectF track = vertical ? QRectF(size.width() / 2.0 - 2, 2, 4, size.height() - 4)
                                  : QRectF(2, size.height() / 2.0 - 2, size.width() - 4, 4);
    p.drawRoundedRect(track, 2, 2);
    return image;
}

// Takes the size of the channel picture, not of the thumb: a 140 x 16 channel gives a thumb of 16
// x 16.
QImage DrawSliderThumb(QSize channel, bool vertical)
{
    // A round thumb as wide as the track is thick.
    const QSize size = vertical ? QSize(channel.width(), channel.width()) : QSize(channel.height(), channel.height());
    QImage image = Blank(size, kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kIconHover, 1.5));
    p.setBrush(kAccent);
    // One pixel of margin holds the outer half of the 1.5-pixel pen, so the ring is not cut off at
    // the edge.
    p.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1));
    return image;
}

// Cell k shows the digit k and cell 10 the colon, so a digit's value is also its place in the
// strip. Cells of 16 x 28 give the 176 x 28 of TimeStripRect.
QImage DrawDigitStrip(QSize cell, QColor color)
{
    // The digits sit in the date and time well.
    QImage strip = Blank(QSize(cell.width() * 11, cell.height()), kWell);
    QPainter p(&strip);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans Mono");
    // Four pixels less than the cell keep the digits clear of its edges: 24 in a cell of 28.
    font.setPixelSize(cell.height() - 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    for (int k = 0; k < 11; ++k)
        p.drawText(QRect(cell.width() * k, 0, cell.width(), cell.height()), Qt::AlignCenter,
            k < 10 ? QString::number(k) : QStringLiteral(":"));
    return strip;
}

QImage DrawMenuIcon(Icon icon)
{
    // On the menu's own panel colour, so that the icon has no tile of its own.
    QImage image = Blank(QSize(16, 16), kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The area is larger than the picture but has the same centre. DrawIcon uses 0.56 of it, so
    // the icon is about 13 pixels wide; an area of 16 would give only 9.
    DrawIcon(p, icon, QRectF(-4, -4, 24, 24), kIcon, 0);
    return image;
}

QImage DrawBanner(QSize size, const QString& text)
{
    QImage image = Blank(size, kVideo);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    // Multiplying first matters in whole numbers: a height of 24 gives 16, while 2 / 3 alone would
    // be 0.
    font.setPixelSize(size.height() * 2 / 3);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kIcon);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return image;
}

// Finds the button of the same name and takes its icon, so menu and button agree. The item must
// not be null, as it is turned into a std::string.
Icon ToolItemIcon(const char* item)
{
    const std::string name = item;
    for (const ButtonSpec& button : Buttons()) {
        if (button.name == name)
            return button.icon;
    }
    return Icon::Print; // the point-of-sale viewer: a receipt printer
}

} // namespace skinmaker
