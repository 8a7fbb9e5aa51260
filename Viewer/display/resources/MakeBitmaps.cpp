// Draws the display's bitmap resources into the folder given as argument,
// each as "<resource number>.bmp": 132, the channel picture shown while a
// channel has no video (320 x 240, 24 bits), and 355, the banner of printed
// pages (640 x 27, 1 bit).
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
                       PrintBanner().save(folder.filePath("355.bmp"), "BMP");
    return saved ? 0 : 1;
}
