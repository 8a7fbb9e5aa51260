#pragma once
// The user-interface language: chosen once at start-up from the process
// locale (LC_ALL, LC_MESSAGES, LANG, the first one set) through a fixed
// table of sixteen Windows locale ids, English for every other locale. The
// object keeps the language index, its GDI character set and the stem of its
// language file; whoever starts the program owns it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qarn::lang {

inline constexpr uint32_t kEnglishLcid = 1033;
inline constexpr int kDefaultCharSet = 1; // DEFAULT_CHARSET

struct LanguageRow {
    uint32_t lcid;
    int index;                // 1..16
    std::string_view fileCode; // "USA" for the language file USA.xml
    int charSet;
    std::string_view locale;  // the POSIX locale of the row, "ko_KR"
};

// The sixteen rows in the order of their index.
std::span<const LanguageRow> LanguageRows();

// The row of a locale id; the English row for an id not in the table.
const LanguageRow& LanguageRowOf(uint32_t lcid);

// The locale id of a POSIX locale name ("ko_KR.UTF-8@x" reads as "ko_KR");
// English for a name not in the table ("C", "POSIX", "fr_CA", "").
uint32_t LcidOfLocale(std::string_view localeName);

// LC_ALL, else LC_MESSAGES, else LANG: the first that is set and not empty;
// empty when none is.
std::string ProcessLocaleName();

class UiLanguage {
public:
    explicit UiLanguage(uint32_t lcid = kEnglishLcid);
    static UiLanguage FromProcessLocale();

    uint32_t Lcid() const { return m_row->lcid; }
    int Index() const { return m_row->index; }      // g_nLanguage
    int CharSet() const { return m_row->charSet; }  // g_nCharSet
    // "USA.xml", the language file of the skin ("V_" + it).
    std::string FileName() const;
    // "usa", the name of the string table file below lang/.
    std::string TableCode() const;
    // The Windows code page of outside text in this language: the page of
    // the character set where it names one, else the language's ANSI page.
    unsigned CodePage() const;

private:
    const LanguageRow* m_row;
};

} // namespace qarn::lang
