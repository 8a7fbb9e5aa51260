/*
 * Paints one page on a Qt paint device. PrintPicture first takes a finished copy of the picture
 * from the window, then clears the device in its own units and switches the painter to page units,
 * in which everything after that is placed. DrawPage adds the fixed pictures and texts around the
 * video picture. The date and time lines take the system locale's long patterns, pass them through
 * the page's pattern rules and format the shown time with the result.
 */
#include "Viewer/display/window/qt/PicturePrinter.h"

#include "Viewer/display/DibImage.h"
#include "Viewer/display/VideoDraw.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <array>

namespace qarn::display {

namespace {

void SetLogicalPage(QPainter& painter, const QPaintDevice& device)
{
    // The smaller ratio keeps the whole page on the device. On 1500 x 3000 the ratios are 2 and 3,
    // so the page takes 1500 x 2000 and starts at y = 500.
    const double scale = std::min(device.width() / double(kPrintPageWidth), device.height() / double(kPrintPageHeight));
    const int width = static_cast<int>(kPrintPageWidth * scale);
    const int height = static_cast<int>(kPrintPageHeight * scale);
    painter.setWindow(0, 0, kPrintPageWidth, kPrintPageHeight);
    painter.setViewport((device.width() - width) / 2, (device.height() - height) / 2, width, height);
}

void DrawPicture(QPainter& painter, const CDibImage* picture, int x, int y)
{
    // A picture that is missing or not loaded leaves its place empty and the rest of the page
    // still prints.
    if (picture && picture->IsLoaded())
        picture->Draw(x, y, 0, 0, &painter);
}

void DrawPage(QPainter& painter, const DisplayResources& resources, const qarn::platform::LocalTime& shownTime,
    int channelNumber, const QString& text)
{
    DrawPicture(painter, resources.printHeader, 55, 10);
    DrawPicture(painter, resources.printFooter, 55, 910);
    QFont font(QString::fromStdString(resources.printFont.family));
    font.setPixelSize(resources.printFont.pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    // Labels 0 to 3 are read, so the resources must hold at least four.
    auto label = [&](size_t i) { return QString::fromStdString(resources.printLabels[i]); };
    const std::array<QString, 4> lines{label(0) + PrintDateText(shownTime), label(1) + PrintTimeText(shownTime),
        label(2) + QString::number(channelNumber), label(3) + text};
    DrawPicture(painter, resources.printLogo, 55, 650);
    const int average = painter.fontMetrics().averageCharWidth();
    const int ascent = painter.fontMetrics().ascent();
    const QString title = QString::fromStdString(resources.printTitle);
    // Centres by the average character width, which is an estimate: 20 characters of 8 units start
    // at (750 - 160) / 2 = 295. drawText takes the baseline, so the ascent is added to make 685
    // the top of the text.
    painter.drawText((kPrintPageWidth - static_cast<int>(title.size()) * average) / 2, 685 + ascent, title);
    // The tops of the lines lie at 720, 750, 780 and 810, between the two logos at 650 and 840.
    for (size_t i = 0; i < lines.size(); ++i)
        painter.drawText(200, 720 + 30 * static_cast<int>(i) + ascent, lines[i]);
    DrawPicture(painter, resources.printLogo, 55, 840);
}

QDateTime ToDateTime(const qarn::platform::LocalTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.milliseconds));
}

} // namespace

QString PrintDateText(const qarn::platform::LocalTime& time)
{
    const QLocale locale = QLocale::system();
    const QString picture = QString::fromStdString(PrintDatePicture(locale.dateFormat(QLocale::LongFormat).toStdString()));
    return locale.toString(ToDateTime(time).date(), picture);
}

QString PrintTimeText(const qarn::platform::LocalTime& time)
{
    const QLocale locale = QLocale::system();
    // Qt's long time picture ends in the time zone, which the page leaves out.
    QString picture = locale.timeFormat(QLocale::LongFormat);
    // Removes a run of t only at the end, with the spaces around it: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    picture.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    picture = QString::fromStdString(PrintTimePicture(picture.toStdString()));
    return locale.toString(ToDateTime(time).time(), picture);
}

int PrintPicture(QPaintDevice& printer, const VideoWindowCore& window, const DisplayResources& resources,
    const qarn::platform::LocalTime& shownTime, int channelNumber, const QString& text)
{
    const PrintablePicture picture = window.PreparePrint();
    QPainter painter(&printer);
    // A device that cannot be painted on also gives 1, so the result does not tell whether a page
    // came out.
    if (!painter.isActive())
        return 1;
    // Has to precede SetLogicalPage: these are device units, and the fill must also cover the
    // margins outside the centred page.
    painter.fillRect(QRect(0, 0, printer.width(), printer.height()), Qt::white);
    SetLogicalPage(painter, printer);
    const PixelRect& place = picture.place;
    if (!picture.bgr.empty()) {
        CVideoDraw drawer;
        // The source is the picture's own size and the target is in page units, so a picture that
        // was not scaled is stretched to fit here.
        drawer.Draw(&painter, place, {0, 0, picture.width, picture.height}, picture.bgr.data(),
            BitmapInfo{picture.width, picture.height, 24}, 0);
    } else if (resources.noVideo && resources.noVideo->IsLoaded()) {
        // Before the channel's first picture the page shows the no-video picture.
        resources.noVideo->Draw(place.left, place.top, place.Width(), place.Height(), &painter);
    }
    DrawPage(painter, resources, shownTime, channelNumber, text);
    return 1;
}

} // namespace qarn::display
