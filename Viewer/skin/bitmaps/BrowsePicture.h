#pragma once
// Draws the small push buttons' pictures in 16 colours: the browse button's,
// 16 x 13 pixels (688 up, 685 pressed, 681 disabled), and the password
// dialogs' keyboard button's, 22 x 16 pixels (343 up, 344 pressed). Their
// greys are the system's 3-D greys (128 shadow, 192 face, 223 light), which
// the button maps to the palette's.

#include <QImage>

enum class BrowseLook { Up, Pressed, Disabled };

QImage DrawBrowsePicture(BrowseLook look);

QImage DrawKeyboardButtonPicture(bool pressed);
