#pragma once
// The system's 3-D colour mapping of a bitmap: grey 128 becomes the
// palette's shadow (Dark), grey 192 its button face (Button) and grey 223
// its light (Midlight). Other colours stay. An indexed picture has its
// colour table mapped, any other its pixels.

#include <QImage>
#include <QPalette>

QImage MapThreeDColours(const QImage& picture, const QPalette& palette);
