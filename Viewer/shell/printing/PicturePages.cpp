/*
 * Prints in two steps: every channel is first recorded as a picture of the printer's page size,
 * then the recordings are played onto the device under a single painter.
 */
#include "Viewer/shell/printing/PicturePages.h"

#include "Viewer/display/window/qt/PicturePrinter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace qarn::printing {

std::vector<QPicture> RecordPicturePages(const std::vector<int>& channels, IPictureSites& sites, QSize pageSize)
{
    std::vector<QPicture> pages(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        // The page takes the printer's size, so the picture printing lays
        // its page out as it would on the printer itself.
        pages[i].setBoundingRect(QRect(QPoint(0, 0), pageSize));
        display::PaintDevicePage page(pages[i]);
        sites.PrintPicture(channels[i], page);
    }
    return pages;
}

void DrawRecordedPage(QPainter& painter, const QPicture& page)
{
    const QPaintDevice* device = painter.device();
    painter.save();
    // Cancels drawPicture's own scaling by resolution: a 96 dpi recording on a 1200 dpi printer
    // would come out 12.5 times too large, and 96 / 1200 = 0.08 brings it back to one pixel per
    // pixel.
    painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(), double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

int PlayPages(QPagedPaintDevice& device, const std::vector<QPicture>& pages)
{
    if (pages.empty()) {
        return 0;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        return 0;
    }
    int printed = 0;
    for (const QPicture& page : pages) {
        // begin() has already opened the first page. If a later one fails, the count covers the
        // pages drawn so far.
        if (printed > 0 && !device.newPage()) {
            break;
        }
        DrawRecordedPage(painter, page);
        ++printed;
    }
    painter.end();
    return printed;
}

} // namespace qarn::printing
