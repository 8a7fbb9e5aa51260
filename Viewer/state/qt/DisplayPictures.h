#pragma once

// The pictures and cursors DisplayResources points at, owned here: the
// no-video picture (a 320 x 240, 24-bit "Logo\ChLogo.bmp" beside the
// program, else bitmap 132), the printed page's header and footer
// ("Logo\Header.bmp" and "Logo\Footer.bmp", none when missing) and logo
// (bitmap 355), and the window cursors. Made on the user-interface thread
// before any window; the record points at nothing of ours once it goes.

#include "Viewer/display/DibImage.h"
#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/qt/DisplayCursors.h"

#include <memory>
#include <string>

namespace qarn::platform {
class Volumes;
}

// Where the pictures beside the program are looked up.
struct DisplayPictureFiles {
    const qarn::platform::Volumes& volumes;
    std::string programFolder; // Windows form, "C:\QarnTech\Bin"
};

class DisplayPictures {
public:
    DisplayPictures(DisplayResources& resources, const DisplayPictureFiles& files);
    ~DisplayPictures();
    DisplayPictures(const DisplayPictures&) = delete;
    DisplayPictures& operator=(const DisplayPictures&) = delete;

    // False when a picture beside the program was missing or unfit (the
    // program's own bitmap or none stands in).
    bool FilesFound() const { return m_filesFound; }
    // The view may replace a cursor (a skin's own) before the windows use them.
    DisplayCursors& Cursors() { return m_cursors; }

private:
    DisplayResources& m_resources;
    std::unique_ptr<CDibImage> m_noVideo;
    std::unique_ptr<CDibImage> m_header;
    std::unique_ptr<CDibImage> m_footer;
    std::unique_ptr<CDibImage> m_logo;
    DisplayCursors m_cursors = StandardDisplayCursors();
    bool m_filesFound = true;
};
