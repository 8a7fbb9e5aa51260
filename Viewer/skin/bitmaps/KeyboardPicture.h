#pragma once
// Draws the keyboard picture: every key with its label, all up or all pressed.
// The build draws bitmaps 347 (up) and 348 (pressed) with it.

#include <QImage>

QImage DrawKeyboardPicture(bool pressed);
