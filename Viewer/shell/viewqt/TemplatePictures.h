#pragma once

// The pictures of the template controls, drawn here at their placed sizes:
// a face on the form's RGB(68, 74, 93) panel with a clear symbol, one look
// per picture of the control (normal, hover, disabled, pressed, checked),
// and the slider's channel and thumb.

#include "Viewer/shell/view/TemplateLayout.h"
#include "Viewer/skin/qt/BitmapResources.h"

namespace qarn::viewqt {

// Resolves the control's own image ids to its drawn pictures.
BitmapResourceLoader TemplatePictureLoader(const qarn::view::TemplateControl& control);

} // namespace qarn::viewqt
