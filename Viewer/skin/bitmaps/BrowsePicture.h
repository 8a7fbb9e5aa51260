#pragma once
// Draws the browse button's pictures, 16 x 13 pixels in 16 colours: 688 up,
// 685 pressed, 681 disabled. Their greys are the system's 3-D greys (128
// shadow, 192 face, 223 light), which the button maps to the palette's.

#include <QImage>

enum class BrowseLook { Up, Pressed, Disabled };

QImage DrawBrowsePicture(BrowseLook look);
