#pragma once
// The still pictures of one recording: decoded by the decode worker,
// converted to 24-bit pixels, resampled to 480 lines where asked, adjusted,
// given a white band with the date, time, camera number and title below,
// and saved as BMP or JPEG through the image-save object, one file per
// picture, staged and moved into place.

#include "Platform/Clock.h"
#include "Platform/Com/ComServerTable.h"
#include "Viewer/export/PartialSave.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::exporting {

inline constexpr int kBandLines = 94;

// Option bits of the still page.
inline constexpr uint32_t kFlagBrightness = 0x00100000; // low byte valid; resample to 480 lines
inline constexpr uint32_t kFlagContrast = 0x00200000;   // second byte valid

// What the band of a picture says.
struct BandText {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    int camera = 0; // from 0
    std::string title;
};

// Draws the band's text: `band` is width x 94 blue-green-red pixels, bottom
// row first, already white. The widgets' side draws with the locale's long
// date and its time; a missing drawer leaves the band white.
class IBandDrawer {
public:
    virtual ~IBandDrawer() = default;
    virtual void Draw(std::vector<uint8_t>& band, int width, const BandText& text) = 0;
};

// Whether a picture is resampled to 480 lines before it is saved: a wide
// picture of 240 lines (one field), or any picture when the brightness bit
// of the options is set.
bool ResamplesTo480(int width, int height, uint32_t flags);

// Resamples bottom-up pixel rows to 480 lines: each output line lies
// between two source lines (10 fraction bits), the lower alone when the
// fraction is 0 or there is no next line.
std::vector<uint8_t> ResampleTo480(const std::vector<uint8_t>& picture, int width, int height);

class StillExporter : public IStillExporter {
public:
    StillExporter(com::ComActivator& activator, com::FindProgramCode find, IBandDrawer* band,
                  platform::Clock& clock = platform::SystemClock());
    ExportResult ExportStillFrames(CPartialSave& save, int wanted) override;

private:
    com::ComActivator& m_activator;
    com::FindProgramCode m_find;
    IBandDrawer* m_band;
    platform::Clock& m_clock;
    std::string m_lastSaved;
};

} // namespace qarn::exporting
