#pragma once
// Draws the start-up picture, bitmap 357: 555 x 292 pixels in 256 colours.

#include <QImage>

QImage DrawSplashPicture();
