#pragma once

#include "Viewer/display/IplLibrary.h"
#include "Viewer/state/ImageAdjustParams.h"

#include <cstdint>
#include <vector>

// Adjusts a 24-bit bottom-up blue-green-red picture of width x height
// (rows of width * 3 bytes) in place through the image-processing library:
// grey, then equalisation, smoothing, sharpening, the fixed filter, blur,
// brightness and contrast (contrast is skipped while equalising). Nothing
// happens while the library is not loaded.
void ProcessImage(std::uint8_t* picture, int width, int height, const ImageAdjustParams& settings,
                  const IplLibrary& library = IplLibrary::Instance());

// The same on a copy, leaving the picture as it is: the adjusted copy, or an
// empty vector while the library is not loaded (the picture is then shown as
// it is).
std::vector<std::uint8_t> ProcessImageCopy(const std::uint8_t* picture, int width, int height,
                                           const ImageAdjustParams& settings,
                                           const IplLibrary& library = IplLibrary::Instance());

// The form the still-image export calls, with its own flags; in place.
void ProcessImage(std::uint8_t* picture, int width, int height, int grey, int equalize, int smooth, int sharpen,
                  int fixedFilter, int blur, int brightness, int contrast);
