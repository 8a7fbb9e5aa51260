/*
 * Prints a picture with its recording details on a single page. PrintSearchPicture turns the
 * stored pixels into a QImage, sets up logical page coordinates and then draws picture, header,
 * footer, separators and text at fixed positions. QPainter scales all of these to the device, so
 * the positions hold for any resolution.
 */
#include "Trovix/ui/PicturePrint.h"

#include "Trovix/area/VideoZoom.h"
#include "Trovix/skin/TrovixBitmaps.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Viewer/display/window/PrintLayout.h"
#include "Viewer/display/window/qt/PicturePrinter.h"

#include <QFont>
#include <QLocale>
#include <QPainter>

#include <vector>

namespace qarn::trovix {

namespace {

// Flips the rows and swaps blue with red, as Format_RGB888 keeps red first. With a height of 240,
// output row 0 reads input row 239. The input rows must be packed without padding, while scanLine
// takes care of QImage's own row alignment.
QImage TopDown(const std::vector<uint8_t>& bgr, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bgr.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    return image;
}

void SetLogicalPage(QPainter& painter, const QPaintDevice& device)
{
    // The smaller ratio keeps the whole page visible and in proportion. A device of 1500 x 3000
    // gives min(2, 3) = 2, so the page takes 1500 x 2000 and starts at (0, 500).
    const double scale = std::min(device.width() / double(display::kPrintPageWidth),
        device.height() / double(display::kPrintPageHeight));
    const int width = static_cast<int>(display::kPrintPageWidth * scale);
    const int height = static_cast<int>(display::kPrintPageHeight * scale);
    painter.setWindow(0, 0, display::kPrintPageWidth, display::kPrintPageHeight);
    painter.setViewport((device.width() - width) / 2, (device.height() - height) / 2, width, height);
}

QString Text(int id) { return QString::fromStdString(TrovixString(id)); }

} // namespace

QRect PrintedPicturePlace(int width, int height)
{
    // A field picture is laid out as 640 x 480, matching the doubled image that PrintSearchPicture
    // draws there.
    const bool field = width == 640 && height == 240;
    const auto place = display::PrintedPictureRect({ width, field ? 480 : height });
    return QRect(place.left, place.top, place.Width(), place.Height());
}

QImage PrintHeaderPicture(const std::filesystem::path& folder)
{
    for (const char* name : { "AgentHeader.bmp", "logo/Header.bmp", "Header.bmp" }) {
        const std::filesystem::path path = folder / name;
        QImage image;
        // An empty folder skips the files, which would otherwise be looked for relative to the
        // working directory.
        if (!folder.empty() && image.load(QString::fromStdString(path.string()), "BMP"))
            return image;
    }
    return TrovixBitmap(9990);
}

bool PrintSearchPicture(QPaintDevice& device, const HeldPicture& picture, const RecordingStamp& stamp, int camera,
    const std::string& position, const std::filesystem::path& headerFolder)
{
    if (picture.Empty())
        return false;
    QImage shown = TopDown(picture.bgr, picture.width, picture.height);
    if (picture.width == 640 && picture.height == 240) {
        // A field picture prints at full height, scaled as the window zooms.
        std::vector<uint8_t> doubled(640 * 480 * 3), rows(640 * 480 * 3);
        area::ScaleRegion(0, 0, 640, 240, 640, 480, 640, picture.bgr.data(), doubled.data(), rows.data());
        // The scaled result is still bottom-up BGR like its source, so it needs the same
        // conversion.
        shown = TopDown(doubled, 640, 480);
    }
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    // Must precede SetLogicalPage: the rectangle is in device pixels and also whitens the margins
    // outside the logical page.
    painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::white);
    SetLogicalPage(painter, device);
    painter.drawImage(PrintedPicturePlace(picture.width, picture.height), shown);

    painter.drawImage(55, 10, PrintHeaderPicture(headerFolder));
    painter.drawImage(55, 910, TrovixBitmap(9980));
    const QImage separator = TrovixBitmap(9970);
    painter.drawImage(55, 650, separator);
    painter.drawImage(55, 840, separator);

    QFont font(Text(5109));
    // Counted in logical units once the page is set, so the text grows with the page.
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    // drawText places the baseline, so adding the ascent makes the y values below mean the top of
    // a line.
    const int ascent = painter.fontMetrics().ascent();
    const bool japanese = QLocale::system().language() == QLocale::Japanese;
    if (!japanese) {
        const QString title = Text(5104);
        // Centres by an estimated width: 20 characters averaging 7 units give (750 - 140) / 2 =
        // 305.
        const int x = (display::kPrintPageWidth - static_cast<int>(title.size()) * painter.fontMetrics().averageCharWidth()) / 2;
        painter.drawText(x, 685 + ascent, title);
    }
    platform::LocalTime time;
    time.year = stamp.year, time.month = stamp.month, time.day = stamp.day;
    time.hour = stamp.hour, time.minute = stamp.minute, time.second = stamp.second;
    const QString lines[] = { Text(5105) + display::PrintDateText(time), Text(5106) + display::PrintTimeText(time),
        Text(5107) + QString::number(camera & 0xFF),
        Text(5108) + (position.empty() ? Text(5110) : QString::fromStdString(position)) };
    // The tops fall at 720, 750, 780 and 810, between the separators at 650 and 840.
    for (int i = 0; i < 4; ++i)
        painter.drawText(200, 720 + 30 * i + ascent, lines[i]);
    return true;
}

} // namespace qarn::trovix
