#pragma once
// The skin and language file of the user-interface language: the program's
// folder + "\Skin\V_" + the language file ("V_USA.xml"), the whole path in
// lower case ("c:\qarntech\bin\skin\v_usa.xml").

#include "Viewer/lang/Language.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qarn::shell {

std::string SkinFilePath(std::string_view programWindowsFolder, const lang::UiLanguage& language);

// The splash of a start without a skin file (after the box with its path):
// none while the profile value "SplashWnd" is 0, else the logo file
// "Logo\ViewerLogo.bmp" beside the program when it exists, else bitmap
// 357. A start with its skin file shows none.
enum class SplashChoice { None, LogoFile, Bitmap357 };
SplashChoice ChooseSplash(bool skinFileExists, uint32_t splashSetting, bool logoFileExists);

// "SplashWnd" of the program's "Options" profile section; 1 when unset.
uint32_t SplashSetting();

} // namespace qarn::shell
