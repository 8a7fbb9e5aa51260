#include "Viewer/skin/bitmaps/SplashPicture.h"

#include <QLinearGradient>
#include <QPainter>

QImage DrawSplashPicture()
{
    QImage image(555, 292, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x10, 0x28, 0x50));
    sky.setColorAt(1, QColor(0x40, 0x70, 0xA8));
    painter.fillRect(image.rect(), sky);
    painter.setPen(QPen(QColor(0xE0, 0xE8, 0xF0), 3));
    painter.drawRect(image.rect().adjusted(8, 8, -9, -9));
    // A camera lens beside the title.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x18, 0x18, 0x20));
    painter.drawEllipse(QPoint(110, 146), 56, 56);
    painter.setBrush(QColor(0x50, 0x90, 0xD0));
    painter.drawEllipse(QPoint(110, 146), 26, 26);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(190, 90, 340, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Recording Viewer"));
    QFont subtitle(QStringLiteral("Sans Serif"));
    subtitle.setPixelSize(18);
    painter.setFont(subtitle);
    painter.drawText(QRect(192, 150, 340, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Loading..."));
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}
