/*
 * Checks that a locale name, turned into a language id and then a UI language, leads to the right
 * skin file under the program folder.
 */
#include "Viewer/shell/core/SkinFile.h"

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
    // The folder goes in with capitals, so the expected paths also prove that the whole path is
    // lowered.
    for (const auto& [locale, path] : cases)
        EXPECT_EQ(SkinFilePath("C:\\QarnTech\\Bin", lang::UiLanguage(lang::LcidOfLocale(locale))), path) << locale;
}

} // namespace
} // namespace qarn::shell
