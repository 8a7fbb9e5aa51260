#pragma once

// Prints a channel's picture on one page: the header picture, the picture as
// the window shows it (the no-video picture when it holds none), the logo,
// the title, four labelled lines (date, time, channel number, text) and the
// footer picture, on a logical page of 750 x 1000 units centred on the
// device with the same aspect.

#include "Platform/Clock.h"
#include "Viewer/display/window/VideoWindowCore.h"

#include <QString>

class QPaintDevice;

namespace qarn::display {

// The page of the site's print command: a Qt paint device (a printer, or a
// PDF writer in tests).
class PaintDevicePage : public qarn::engine::PrinterPage {
public:
    explicit PaintDevicePage(QPaintDevice& device) : device(device) {}
    QPaintDevice& device;
};

// 1, as the window's print command returns.
int PrintPicture(QPaintDevice& printer, const VideoWindowCore& window, const DisplayResources& resources,
    const qarn::platform::LocalTime& shownTime, int channelNumber, const QString& text);

// The date and time lines of the page, in the system locale's long date and
// time pictures with the page's rules.
QString PrintDateText(const qarn::platform::LocalTime& time);
QString PrintTimeText(const qarn::platform::LocalTime& time);

} // namespace qarn::display
