#pragma once

#include "Viewer/display/IplLibrary.h"

#include <cstdint>

// The picture adjustments of one channel, in the order the play state keeps
// them: brightness and contrast in percent, then six on/off filters.
struct PictureAdjustSettings {
    int brightness = 100;
    int contrast = 100;
    int blur = 0;
    int smooth = 0;
    int sharpen = 0;
    int grey = 0;
    int equalize = 0;
    int fixedFilter = 0;

    // Anything other than the defaults.
    bool IsActive() const;
};

// Adjusts a 24-bit bottom-up blue-green-red picture of width x height
// (rows of width * 3 bytes) through the image-processing library: grey, then
// equalisation, smoothing, sharpening, the fixed filter, blur, brightness and
// contrast (contrast is skipped while equalising).
// With `keep` the picture is adjusted in a copy: *keep receives the original
// and *picture the adjusted copy, which the caller hands to
// ReleaseAdjustedPicture after use. Without `keep` the picture changes in
// place. Nothing happens, and *keep is left alone, while the library is not
// loaded.
void ProcessImage(std::uint8_t** picture, std::uint8_t** keep, int width, int height,
                  const PictureAdjustSettings& settings, const IplLibrary& library = IplLibrary::Instance());

// The form the still-image export calls, with its own flags.
void ProcessImage(std::uint8_t** picture, std::uint8_t** keep, int width, int height, int grey, int equalize,
                  int smooth, int sharpen, int fixedFilter, int blur, int brightness, int contrast);

void ReleaseAdjustedPicture(std::uint8_t* picture);
