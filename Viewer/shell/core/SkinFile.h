#pragma once
// The skin and language file of the user-interface language: the program's
// folder + "\Skin\V_" + the language file ("V_USA.xml"), the whole path in
// lower case ("c:\qarntech\bin\skin\v_usa.xml").

#include "Viewer/lang/Language.h"

#include <string>
#include <string_view>

namespace qarn::shell {

std::string SkinFilePath(std::string_view programWindowsFolder, const lang::UiLanguage& language);

} // namespace qarn::shell
