#pragma once

// The pages of a picture print: each chosen channel's site prints its last
// picture on a page of its own (through its video window's picture
// printing), and the pages go to the printer one after the other.

#include "Viewer/playback/engine/VideoWindow.h"

#include <QPicture>
#include <QSize>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace qarn::printing {

// What prints a channel's last picture on a page. The view hands its sites;
// tests give video windows.
class IPictureSites {
public:
    virtual ~IPictureSites() = default;
    virtual void PrintPicture(int channel, engine::PrinterPage& page) = 0;
};

// One recorded page per channel, each `pageSize` device pixels.
std::vector<QPicture> RecordPicturePages(const std::vector<int>& channels, IPictureSites& sites, QSize pageSize);

// Draws a recorded page at the painter's origin in the painter device's
// pixels (a page plays back scaled by the device's resolution otherwise).
void DrawRecordedPage(QPainter& painter, const QPicture& page);

// Plays the pages onto the device, a new page for each; the pages printed.
int PlayPages(QPagedPaintDevice& device, const std::vector<QPicture>& pages);

} // namespace qarn::printing
