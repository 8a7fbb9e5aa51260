#pragma once
// Trovix's bitmap resources by number, drawn by the build: the picture
// buttons' states (4005 to 4056, 4061, 4063), the printed page's separator,
// footer and header (9970, 9980, 9990), and the program's icon (1063).

#include <QIcon>
#include <QImage>

namespace qarn::trovix {

// The bitmap of `id`, null when the program has none.
QImage TrovixBitmap(unsigned id);

// Icon 1063, the dialog's big and small icon.
QIcon TrovixIcon();

} // namespace qarn::trovix
