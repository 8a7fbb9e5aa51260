#include "Viewer/shell/core/SkinFile.h"

#include "Viewer/common/RegistryMain.h"

#include <gtest/gtest.h>

namespace qarn::shell {
namespace {

TEST(SkinFile, PathOfTheLanguageInLowerCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "c:\\qarntech\\bin\\skin\\v_kor.xml"},
        {"zh_TW.UTF-8", "c:\\qarntech\\bin\\skin\\v_tpe.xml"},
        {"cs_CZ.UTF-8", "c:\\qarntech\\bin\\skin\\v_cz.xml"},
        {"es_MX.UTF-8", "c:\\qarntech\\bin\\skin\\v_mex.xml"},
        {"en_US.UTF-8", "c:\\qarntech\\bin\\skin\\v_usa.xml"},
        {"sv_SE.UTF-8", "c:\\qarntech\\bin\\skin\\v_usa.xml"}, // not in the table
    };
    for (const auto& [locale, path] : cases)
        EXPECT_EQ(SkinFilePath("C:\\QarnTech\\Bin", lang::UiLanguage(lang::LcidOfLocale(locale))), path) << locale;
}

TEST(SkinFile, SplashOnlyWithoutTheSkinFile)
{
    struct Case {
        bool skin;
        uint32_t setting;
        bool logo;
        SplashChoice choice;
    };
    const Case cases[] = {
        {true, 1, true, SplashChoice::None},
        {true, 1, false, SplashChoice::None},
        {false, 1, true, SplashChoice::LogoFile},
        {false, 1, false, SplashChoice::Bitmap357},
        {false, 2, false, SplashChoice::Bitmap357},
        {false, 0, true, SplashChoice::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSplash(c.skin, c.setting, c.logo), c.choice) << c.skin << c.setting << c.logo;
    EXPECT_EQ(SplashSetting(), 1u);
    CRegistryMain user(CRegistryMain::Root::CurrentUser);
    ASSERT_EQ(user.WriteDwordValue("Software\\QarnTech\\QarnViewer\\Options", "SplashWnd", 0), 1);
    EXPECT_EQ(SplashSetting(), 0u);
}

} // namespace
} // namespace qarn::shell
