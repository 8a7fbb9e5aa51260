/*
 * Draws four lines of text about a still picture and stores them as raw pixels in the caller's
 * buffer. Draw paints them into a top-down RGB image, using LongDate and TimeText for the locale's
 * wording, then copies that image upside down with its colour bytes swapped.
 */
#include "Viewer/export/qt/BandPainter.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTime>

#include <cstring>

namespace qarn::exportqt {

namespace {

QString LongDate(const QDate& date)
{
    QString format = QLocale::system().dateFormat(QLocale::LongFormat);
    if (!format.contains("ddd"))
        format += " (ddd)";
    return QLocale::system().toString(date, format);
}

QString TimeText(const QTime& time)
{
    // The locale's time with seconds, hours in two digits, no time zone.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // The time-zone mark goes together with the space before it, then any left standing alone.
    format.remove(" t").remove('t');
    // Doubling is skipped when the hours already have two digits, or "hh" would grow to "hhhh".
    if (!format.contains("hh") && !format.contains("HH"))
        format.replace("h", "hh").replace("H", "HH");
    return QLocale::system().toString(time, format);
}

} // namespace

// The band must already hold width * kBandLines * 3 bytes, because it is written in place and not
// resized here.
void BandPainter::Draw(std::vector<uint8_t>& band, int width, const exporting::BandText& text)
{
    QImage image(width, exporting::kBandLines, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(15);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QDate date(text.year, text.month, text.day);
        const QTime time(text.hour, text.minute, text.second);
        const QString lines[] = {
            QString("Current Date  :   %1").arg(LongDate(date)),
            QString("Current Time  :   %1").arg(TimeText(time)),
            QString("Camera Number :   %1").arg(text.camera + 1),
            QString("Camera Position :   %1").arg(QString::fromStdString(text.title)),
        };
        // Baselines fall at 25, 45, 65 and 85 pixels from the top.
        for (int i = 0; i < 4; ++i)
            painter.drawText(10, 10 + 20 * i + 15, lines[i]);
    }
    // Into blue-green-red rows, bottom row first.
    for (int y = 0; y < exporting::kBandLines; ++y) {
        // Image rows may carry padding, so each is fetched by its own address, while the band's
        // rows follow one another without gaps.
        const uchar* src = image.constScanLine(exporting::kBandLines - 1 - y);
        uint8_t* dst = &band[size_t(y) * size_t(width) * 3];
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
}

} // namespace qarn::exportqt
