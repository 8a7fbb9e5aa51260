#pragma once
// The pictures of the dialog's play, save and print buttons, by bitmap id:
// four states (normal, hover, down, disabled) of each button's symbol.

#include <QImage>

namespace qarn::trovix {

// The picture of bitmap `id` (4005 to 4052), null for any other.
QImage TrovixButtonPicture(unsigned id);

} // namespace qarn::trovix
