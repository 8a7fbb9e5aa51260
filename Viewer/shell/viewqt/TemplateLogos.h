#pragma once
// The form's background with the logos of the program folder drawn on it.

#include "Viewer/skin/qt/SkinSourceImages.h"

#include <QImage>

#include <string>

namespace qarn::viewqt {

// Each logo of the channel count whose file exists in `programFolder`
// (Windows form, with its final backslash) is copied at its place and size;
// the others are left out. A null background becomes the plain panel.
QImage BackgroundWithLogos(
    QImage background, int channelCount, const std::string& programFolder, const SkinPathResolver& resolve);

} // namespace qarn::viewqt
