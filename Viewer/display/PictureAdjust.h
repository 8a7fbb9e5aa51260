#pragma once

#include "Viewer/display/IplLibrary.h"
#include "Viewer/state/ImageAdjustParams.h"

#include <cstdint>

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
                  const ImageAdjustParams& settings, const IplLibrary& library = IplLibrary::Instance());

// The form the still-image export calls, with its own flags.
void ProcessImage(std::uint8_t** picture, std::uint8_t** keep, int width, int height, int grey, int equalize,
                  int smooth, int sharpen, int fixedFilter, int blur, int brightness, int contrast);

void ReleaseAdjustedPicture(std::uint8_t* picture);
