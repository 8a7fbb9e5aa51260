#pragma once
// The shown picture printed on one page of 750 x 1000 logical units, as the
// viewer's print lays it out: the picture at its printed size (a 640 x 240
// field picture doubled in height), the header picture (the first of the
// program folder's header files that loads, else the built-in one), the
// recording lines between two separators, and the footer.

#include "Trovix/engine/ISearchVideoWindow.h"
#include "Trovix/ui/VideoWnd.h"

#include <QImage>
#include <QRect>

#include <filesystem>
#include <string>

class QPaintDevice;

namespace qarn::trovix {

// Where the picture goes on the logical page, and at what size.
QRect PrintedPicturePlace(int width, int height);

// The header picture: `<folder>/AgentHeader.bmp`, `<folder>/logo/Header.bmp`,
// `<folder>/Header.bmp`, else the built-in 640 x 104 one.
QImage PrintHeaderPicture(const std::filesystem::path& folder);

// Prints on `device` (a printer, or a PDF writer in tests). `position` empty
// prints "No Position". False when nothing could be painted.
bool PrintSearchPicture(QPaintDevice& device, const HeldPicture& picture, const RecordingStamp& stamp, int camera,
    const std::string& position, const std::filesystem::path& headerFolder);

} // namespace qarn::trovix
