/*
 * Builds a bitmap button for choosing a folder and leaves its ownership to the given parent
 * widget.
 */
#include "Viewer/export/qt/BrowseButton.h"

#include "Viewer/skin/qt/BitmapButtonEx.h"

namespace qarn::exportqt {

CBitmapButtonEx* MakeBrowseButton(QWidget* parent)
{
    auto* button = new CBitmapButtonEx(parent);
    button->LoadBitmaps(kBrowsePicture, kBrowsePressedPicture, 0, kBrowseDisabledPicture);
    return button;
}

} // namespace qarn::exportqt
