#pragma once
// Draws the keyboard picture: every key with its label, all up or all pressed.
// The build draws bitmaps 347 (up) and 348 (pressed) with it, and 132 (up)
// and 129 (pressed) with their Korean copies.

#include <QImage>

// The labels of the keyboards: the viewer's, and the post-processing
// program's English (its mode key "Alt") and Korean copies (the jamo of the
// letter keys and the Hangul/Latin key).
enum class KeyboardLabels { Viewer, English, Korean };

QImage DrawKeyboardPicture(bool pressed, KeyboardLabels labels = KeyboardLabels::Viewer);
