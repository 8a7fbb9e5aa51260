#pragma once
// The still pictures' band, drawn with the locale's long date (with the
// weekday added when it lacks one) and its time with two-digit hours, in
// the string table's texts.

#include "Viewer/export/StillExporter.h"

namespace qarn::exportqt {

class BandPainter : public exporting::IBandDrawer {
public:
    void Draw(std::vector<uint8_t>& band, int width, const exporting::BandText& text) override;
};

} // namespace qarn::exportqt
