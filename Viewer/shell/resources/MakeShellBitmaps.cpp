// Draws the shell's bitmap and cursor resources into the folder given as
// argument: 137.bmp, the 800 x 600 background of the form layout (the
// panel in RGB(68,74,93) around a black video area), and the cursors
// 701.png (zoom tool), 700.png (panorama) and 104.png (capture), 32 x 32
// with transparency; their hot spots are in ShellResources.cpp.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QImage Background()
{
    QImage image(800, 600, QImage::Format_RGB888);
    image.fill(QColor(68, 74, 93));
    QPainter painter(&image);
    // The video area, left of the control column and above the button row.
    painter.fillRect(QRect(6, 6, 652, 506), Qt::black);
    // A thin bevel round the panel parts the controls sit on.
    painter.setPen(QColor(98, 106, 130));
    painter.drawRect(QRect(664, 6, 130, 588));
    painter.drawRect(QRect(6, 518, 652, 76));
    painter.setPen(QColor(40, 44, 56));
    painter.drawRect(QRect(5, 5, 654, 508));
    return image;
}

QImage CursorCanvas()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Outlined(QPainter& painter, const QPainterPath& path)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

QImage ZoomCursor() // hot spot at the lens centre (12, 12)
{
    QImage image = CursorCanvas();
    QPainter painter(&image);
    QPainterPath path;
    path.addEllipse(QPointF(12, 12), 8, 8);
    path.moveTo(18, 18);
    path.lineTo(28, 28);
    path.moveTo(8, 12);
    path.lineTo(16, 12);
    path.moveTo(12, 8);
    path.lineTo(12, 16);
    Outlined(painter, path);
    return image;
}

QImage PanoramaCursor() // hot spot in the middle (16, 16)
{
    QImage image = CursorCanvas();
    QPainter painter(&image);
    QPainterPath path;
    path.moveTo(3, 16);
    path.lineTo(29, 16);
    path.moveTo(16, 3);
    path.lineTo(16, 29);
    for (const auto& [tip, a, b] : {std::tuple{QPointF(3, 16), QPointF(8, 11), QPointF(8, 21)},
                                    std::tuple{QPointF(29, 16), QPointF(24, 11), QPointF(24, 21)},
                                    std::tuple{QPointF(16, 3), QPointF(11, 8), QPointF(21, 8)},
                                    std::tuple{QPointF(16, 29), QPointF(11, 24), QPointF(21, 24)}}) {
        path.moveTo(a);
        path.lineTo(tip);
        path.lineTo(b);
    }
    Outlined(painter, path);
    return image;
}

QImage CaptureCursor() // hot spot in the middle (16, 16)
{
    QImage image = CursorCanvas();
    QPainter painter(&image);
    QPainterPath path;
    path.addRect(QRectF(5, 9, 22, 15));
    path.addEllipse(QPointF(16, 16.5), 4.5, 4.5);
    path.moveTo(11, 9);
    path.lineTo(13, 6);
    path.lineTo(19, 6);
    path.lineTo(21, 9);
    Outlined(painter, path);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    const bool ok = Background().save(folder.filePath("137.bmp"), "BMP") &&
                    ZoomCursor().save(folder.filePath("701.png"), "PNG") &&
                    PanoramaCursor().save(folder.filePath("700.png"), "PNG") &&
                    CaptureCursor().save(folder.filePath("104.png"), "PNG");
    return ok ? 0 : 1;
}
