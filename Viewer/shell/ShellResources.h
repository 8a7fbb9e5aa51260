#pragma once
// The shell's own resources, drawn at build time: bitmap 137 (the form
// layout's background) and the cursors 701 (zoom tool), 700 (panorama) and
// 104 (capture).

#include <QCursor>
#include <QImage>

namespace qarn::shell {

// The bitmap of a resource number; a null image for an unknown number.
QImage ShellBitmap(int resourceId);
// The cursor of a resource number; the arrow for an unknown number.
QCursor ShellCursor(int resourceId);

} // namespace qarn::shell
