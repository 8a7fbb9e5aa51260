#pragma once

#include "Codecs/NorvatCodec/VideoProcessor/PictureView.h"

// Blends the two fields of every plane in place: each row becomes
// (above + 2 * row + below) / 4, the picture's edges repeating their row.
void BlendFields(const PictureView& picture);
