#include "Viewer/shell/core/SkinFile.h"

#include "Platform/Text.h"
#include "Viewer/common/RegistryMain.h"

namespace qarn::shell {

std::string SkinFilePath(std::string_view programWindowsFolder, const lang::UiLanguage& language)
{
    return platform::text::LowerAscii(std::string(programWindowsFolder) + "\\Skin\\V_" + language.FileName());
}

SplashChoice ChooseSplash(bool skinFileExists, uint32_t splashSetting, bool logoFileExists)
{
    if (skinFileExists || splashSetting == 0)
        return SplashChoice::None;
    return logoFileExists ? SplashChoice::LogoFile : SplashChoice::Bitmap357;
}

uint32_t SplashSetting()
{
    uint32_t value = 1;
    CRegistryMain(CRegistryMain::Root::CurrentUser)
        .ReadDwordValue("Software\\QarnTech\\QarnViewer\\Options", "SplashWnd", &value);
    return value;
}

} // namespace qarn::shell
