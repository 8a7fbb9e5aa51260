#pragma once
// The palette a splash picture is shown with: a picture of at most 256
// colours brings its own colour table, a true-colour one takes the halftone
// palette.

#include <QImage>
#include <QList>

// The 256 colours of the halftone palette: the 20 standard colours, the
// 6 x 6 x 6 colour cube and a ramp of 20 greys.
QList<QRgb> HalftonePalette();

QList<QRgb> SplashPalette(const QImage& picture);
