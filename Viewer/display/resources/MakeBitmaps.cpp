// Draws the display's bitmap resources into the folder given as argument,
// each as "<resource number>.bmp": 132, the channel picture shown while a
// channel has no video (320 x 240, 24 bits), and 355, the banner of printed
// pages (640 x 27, 1 bit); and the pan tool's two cursors, 800 (open hand)
// and 801 (grabbing hand), as 32 x 32 pictures with transparency
// ("<resource number>.png", hot spot in the middle).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QImage NoVideoPicture()
{
    QImage image(320, 240, QImage::Format_RGB888);
    image.fill(QColor(24, 32, 44));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A camera: body, lens and a mount.
    painter.setPen(QPen(QColor(120, 140, 160), 3));
    painter.setBrush(QColor(48, 60, 76));
    painter.drawRoundedRect(QRectF(110, 70, 84, 52), 8, 8);
    QPainterPath lens;
    lens.moveTo(194, 84);
    lens.lineTo(222, 72);
    lens.lineTo(222, 120);
    lens.lineTo(194, 108);
    lens.closeSubpath();
    painter.drawPath(lens);
    painter.drawLine(152, 122, 152, 140);
    painter.drawLine(136, 140, 168, 140);
    // Struck through: no signal.
    painter.setPen(QPen(QColor(200, 64, 56), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(100, 150, 232, 62);
    QFont font("DejaVu Sans", 18, QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(210, 220, 230));
    painter.drawText(QRect(0, 168, 320, 40), Qt::AlignCenter, "NO VIDEO");
    return image;
}

QImage PrintBanner()
{
    QImage image(640, 27, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 24, 640, 3), Qt::black);
    QFont font("DejaVu Sans", 13, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, 0, 624, 24), Qt::AlignVCenter | Qt::AlignLeft, "QarnViewer");
    painter.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

QImage PanCursor(bool grabbing)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    // Four fingers, long when the hand is open, folded when it grabs.
    const int fingerTop = grabbing ? 11 : 4;
    for (int i = 0; i < 4; ++i)
        painter.drawRoundedRect(QRectF(8 + 4.5 * i, fingerTop + (i == 0 || i == 3 ? 2 : 0), 4, 14), 2, 2);
    if (!grabbing)
        painter.drawRoundedRect(QRectF(3, 14, 4, 10), 2, 2); // the thumb
    painter.drawRoundedRect(QRectF(7, 16, 19, 12), 4, 4);   // the palm
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    const bool saved = NoVideoPicture().save(folder.filePath("132.bmp"), "BMP") &&
                       PrintBanner().save(folder.filePath("355.bmp"), "BMP") &&
                       PanCursor(false).save(folder.filePath("800.png"), "PNG") &&
                       PanCursor(true).save(folder.filePath("801.png"), "PNG");
    return saved ? 0 : 1;
}
