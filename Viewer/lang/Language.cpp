/*
 * Maps the process locale to one row of a fixed table and derives file names and code page from
 * that row. The path is ProcessLocaleName, LcidOfLocale, then LanguageRowOf; an unknown name or id
 * ends at English. UiLanguage keeps only a pointer, which stays valid because the rows are static.
 */
#include "Viewer/lang/Language.h"

#include "Platform/Text.h"

#include <array>
#include <cstdlib>

namespace qarn::lang {
namespace {

constexpr std::array<LanguageRow, 16> kRows{{
    {1028, 1, "TPE", 136, "zh_TW"},
    {2052, 2, "CHN", 134, "zh_CN"},
    {1033, 3, "USA", kDefaultCharSet, "en_US"},
    {1041, 4, "JPN", 128, "ja_JP"},
    {1042, 5, "KOR", kDefaultCharSet, "ko_KR"},
    {1036, 6, "FRA", kDefaultCharSet, "fr_FR"},
    {1049, 7, "RUS", 204, "ru_RU"},
    {3082, 8, "ESP", kDefaultCharSet, "es_ES"},
    {1031, 9, "GER", kDefaultCharSet, "de_DE"},
    {1040, 10, "ITA", kDefaultCharSet, "it_IT"},
    {1035, 11, "FIN", kDefaultCharSet, "fi_FI"},
    {1043, 12, "DUT", kDefaultCharSet, "nl_NL"},
    {1029, 13, "CZ", kDefaultCharSet, "cs_CZ"},
    {1030, 14, "DAN", kDefaultCharSet, "da_DK"},
    {1046, 15, "POR", kDefaultCharSet, "pt_BR"},
    {2058, 16, "MEX", kDefaultCharSet, "es_MX"},
}};

// Bound by position, so the en_US row must stay third in the table.
constexpr const LanguageRow& kEnglish = kRows[2];

} // namespace

std::span<const LanguageRow> LanguageRows()
{
    return kRows;
}

const LanguageRow& LanguageRowOf(uint32_t lcid)
{
    for (const LanguageRow& row : kRows) {
        if (row.lcid == lcid)
            return row;
    }
    return kEnglish;
}

uint32_t LcidOfLocale(std::string_view localeName)
{
    // Without a "." or "@", find_first_of gives npos and substr keeps the whole name. The match is
    // exact: "de_AT" does not fall back to "de_DE" but gives English.
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    for (const LanguageRow& row : kRows) {
        if (row.locale == base)
            return row.lcid;
    }
    return kEnglishLcid;
}

std::string ProcessLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string counts as unset, so the next one is tried.
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

UiLanguage::UiLanguage(uint32_t lcid) : m_row(&LanguageRowOf(lcid)) { }

UiLanguage UiLanguage::FromProcessLocale()
{
    return UiLanguage(LcidOfLocale(ProcessLocaleName()));
}

std::string UiLanguage::FileName() const
{
    return std::string(m_row->fileCode) + ".xml";
}

std::string UiLanguage::TableCode() const
{
    return platform::text::LowerAscii(m_row->fileCode);
}

unsigned UiLanguage::CodePage() const
{
    switch (m_row->charSet) {
    case 136: return 950;  // CHINESEBIG5_CHARSET
    case 134: return 936;  // GB2312_CHARSET
    case 128: return 932;  // SHIFTJIS_CHARSET
    case 204: return 1251; // RUSSIAN_CHARSET
    // Korean, for example, has character set 1 in its row, so its page is looked up by language id
    // 1042.
    default: return platform::text::AnsiCodePageOfLanguage(static_cast<uint16_t>(m_row->lcid));
    }
}

} // namespace qarn::lang
