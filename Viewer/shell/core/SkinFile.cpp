/*
 * Joins folder, fixed middle and language file name, then lowers the whole, the folder included.
 */
#include "Viewer/shell/core/SkinFile.h"

#include "Platform/Text.h"

namespace qarn::shell {

std::string SkinFilePath(std::string_view programWindowsFolder, const lang::UiLanguage& language)
{
    return platform::text::LowerAscii(std::string(programWindowsFolder) + "\\Skin\\V_" + language.FileName());
}

} // namespace qarn::shell
