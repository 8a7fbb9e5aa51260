/*
 * Lays out one printed page in fixed logical units and lets the painter scale it to the device.
 * DrawPrintPage paints the paper white, sets the logical page, then draws the picture, the header,
 * footer and logo images, and the texts over them. Whether the picture could be drawn decides the
 * title that PrintLines falls back on. The language index changes the date and time formats and
 * drops the heading for Japanese.
 */
#include "Clarifex/ui/PrintPage.h"

#include "Clarifex/ui/PictureWidget.h"
#include "Clarifex/ui/core/DialogRules.h"
#include "Viewer/display/window/PrintLayout.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

namespace qarn::clarifex {

namespace {

// The smaller of the two ratios keeps the page whole, and the spare space is split evenly. A 750 x
// 1000 page on a 1500 x 2400 device gets scale 2 and a 1500 x 2000 viewport at (0, 200).
void SetLogicalPage(QPainter& painter, const QPaintDevice& device)
{
    const int pageWidth = display::kPrintPageWidth;
    const int pageHeight = display::kPrintPageHeight;
    const double scale = std::min(device.width() / double(pageWidth), device.height() / double(pageHeight));
    const int width = static_cast<int>(pageWidth * scale);
    const int height = static_cast<int>(pageHeight * scale);
    painter.setWindow(0, 0, pageWidth, pageHeight);
    painter.setViewport((device.width() - width) / 2, (device.height() - height) / 2, width, height);
}

// With a valid date, Qt replaces an invalid time by midnight.
QDateTime ToDateTime(const PictureTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.millisecond));
}

void DrawAt(QPainter& painter, const QImage& image, int x, int y)
{
    if (!image.isNull())
        painter.drawImage(QPoint(x, y), image);
}

} // namespace

QString PrintDate(const PictureTime& time, int languageIndex)
{
    const QLocale locale = QLocale::system();
    std::string picture = locale.dateFormat(QLocale::LongFormat).toStdString();
    // Only Japanese has its date picture rewritten; other languages print the system locale's long
    // date unchanged.
    if (languageIndex == kJapaneseIndex)
        picture = display::PrintDatePicture(picture);
    return locale.toString(ToDateTime(time).date(), QString::fromStdString(picture));
}

QString PrintTime(const PictureTime& time, int languageIndex)
{
    const QLocale locale = QLocale::system();
    // Qt's long time picture ends in the time zone, which the page leaves out.
    QString picture = locale.timeFormat(QLocale::LongFormat);
    // Takes off the trailing t letters with the spaces before them: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    picture.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    picture = QString::fromStdString(display::PrintTimePicture(picture.toStdString()));
    QString text = locale.toString(ToDateTime(time).time(), picture);
    // Padded to three digits, so 7 milliseconds print as ".007".
    if (languageIndex != kJapaneseIndex)
        text += QString::asprintf(".%03d", time.millisecond);
    return text;
}

QStringList PrintLines(const PrintTexts& texts, const PictureTime& time, int channel, const std::string& title,
                       bool pictureDrawn, int languageIndex)
{
    // The substitute title needs both an empty title and a missing picture; a camera's own title
    // is kept even when nothing was drawn.
    const std::string shownTitle = title.empty() && !pictureDrawn ? texts.noPictureTitle : title;
    return {QString::fromStdString(texts.dateLabel) + PrintDate(time, languageIndex),
            QString::fromStdString(texts.timeLabel) + PrintTime(time, languageIndex),
            QString::fromStdString(texts.cameraLabel) + QString::number(channel),
            QString::fromStdString(texts.cameraTitleLabel + shownTitle)};
}

bool DrawPrintPage(QPaintDevice& device, const BgrPicture& picture, const PrintTexts& texts,
                   const PrintPictures& pictures, const PictureTime& time, int channel, const std::string& title,
                   int languageIndex)
{
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    // Must come before SetLogicalPage: the rectangle is in device pixels here, so the margins
    // outside the logical page turn white too.
    painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::white);
    SetLogicalPage(painter, device);

    const PrintedPicture place = PrintedPictureOf(picture.width, picture.height);
    QImage image;
    // The rows are stretched before the conversion, since ToImage refuses a buffer too short for
    // the height it is given. A picture that already has its printed height skips the extra copy.
    if (place.height != picture.height) {
        const auto stretched = StretchRows(picture, place.height);
        image = ToImage({place.width, place.height, stretched});
    } else {
        image = ToImage(picture);
    }
    const bool drawn = !image.isNull();
    if (drawn)
        painter.drawImage(QRect(place.left, place.top, place.width, place.height), image);

    DrawAt(painter, pictures.header, 55, 10);
    DrawAt(painter, pictures.footer, 55, 910);
    DrawAt(painter, pictures.logo, 55, 650);
    DrawAt(painter, pictures.logo, 55, 840);
    QFont font(QString::fromStdString(texts.font));
    // The size is in logical units, so the text grows with the page on a finer device.
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    // drawText places the baseline; adding the ascent makes the y values below the tops of the
    // text lines.
    const int ascent = painter.fontMetrics().ascent();
    if (languageIndex != kJapaneseIndex) {
        const QString heading = QString::fromStdString(texts.title);
        // Centring is estimated from the average character width: 20 characters of 8 units start
        // at (750 - 160) / 2 = 295.
        const int average = painter.fontMetrics().averageCharWidth();
        painter.drawText((display::kPrintPageWidth - static_cast<int>(heading.size()) * average) / 2, 685 + ascent,
                         heading);
    }
    const QStringList lines = PrintLines(texts, time, channel, title, drawn, languageIndex);
    // The four lines start at 720, 750, 780 and 810, above the second logo at 840.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(200, 720 + 30 * i + ascent, lines[i]);
    return true;
}

} // namespace qarn::clarifex
