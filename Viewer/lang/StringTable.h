#pragma once
// The string table of the user-interface language: texts by their resource
// id, read from "<folder>/<code>.xml" (elements <String id="601">Arial</String>
// anywhere in the document), with the English table "usa.xml" of the same
// folder supplying every entry the language lacks. Dialog templates keep
// their caption and control texts by template and control id:
// <Dialog id="100" caption="About"><Control id="1233">Version Information</Control></Dialog>.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qarn::lang {

inline constexpr std::string_view kEnglishTableCode = "usa";
// The control id that stands for a dialog's caption.
inline constexpr uint32_t kDialogCaption = 0;

struct StringEntries {
    std::unordered_map<uint32_t, std::string> strings;
    // Keyed by DialogKey(template, control).
    std::unordered_map<uint64_t, std::string> dialogTexts;
};

constexpr uint64_t DialogKey(uint32_t dialog, uint32_t control)
{
    return (uint64_t{dialog} << 32) | control;
}

class StringTable {
public:
    StringTable() = default;

    // Reads the language's table and the English one. A missing or broken
    // file leaves its part empty; `error` (when given) then names the file
    // and the reason. Never throws.
    static StringTable Load(const std::filesystem::path& folder, std::string_view code,
                            std::string* error = nullptr);

    // The language's text, else the English text, else empty.
    std::string Text(uint32_t id) const;
    bool Has(uint32_t id) const;
    // The text of a control of a dialog template (its caption for
    // kDialogCaption), the language's, else English, else empty.
    std::string DialogText(uint32_t dialog, uint32_t control) const;

    // Adds the entries of one file's contents; a present id keeps its text.
    // False (reason in `error`) when the text is not well-formed XML.
    static bool ParseInto(std::string_view xml, StringEntries& entries, std::string* error = nullptr);
    // The same for the strings alone.
    static bool ParseInto(std::string_view xml, std::unordered_map<uint32_t, std::string>& entries,
                          std::string* error = nullptr);

private:
    StringEntries m_language;
    StringEntries m_english;
};

// The folder the program's string tables are installed in: "lang" in the
// program folder.
std::filesystem::path StringTableFolder();

} // namespace qarn::lang
