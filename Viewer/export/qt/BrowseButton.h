#pragma once
// The folder pickers' browse button of the export dialogs: a bitmap button
// with the browse pictures (up, pressed, disabled).

class CBitmapButtonEx;
class QWidget;

namespace qarn::exportqt {

inline constexpr unsigned kBrowsePicture = 688;
inline constexpr unsigned kBrowsePressedPicture = 685;
inline constexpr unsigned kBrowseDisabledPicture = 681;

CBitmapButtonEx* MakeBrowseButton(QWidget* parent);

} // namespace qarn::exportqt
