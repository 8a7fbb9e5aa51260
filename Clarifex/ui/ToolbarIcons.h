#pragma once
// The toolbar's pictures (bitmap 1064: Open, Close, Save, Print, Copy,
// Option, 18 x 17 each), drawn once with simple strokes.

#include <QIcon>

namespace qarn::clarifex {

QIcon ToolbarIcon(int commandId);

} // namespace qarn::clarifex
