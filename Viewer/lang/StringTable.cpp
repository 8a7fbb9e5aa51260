/*
 * Loads string and dialog texts from XML into two sets of maps, one for the chosen language and
 * one for English. Load reads the files through LoadFile and ParseInto; Text and DialogText then
 * ask the language map first and the English one second. The fallback happens at lookup, so the
 * two sets are never merged.
 */
#include "Viewer/lang/StringTable.h"

#include "Platform/Folders.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <utility>
#include <pugixml.hpp>

namespace qarn::lang {
namespace {

bool ParseId(std::string_view text, uint32_t& id)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a decimal number that fits 32 bits: "12a", " 12" and "-1" are
    // refused. The id may already be written when this returns false, so callers use it only on
    // success.
    return ec == std::errc() && end == text.data() + text.size();
}

// An entry that is present but empty still counts as found and hides the English text.
template <typename Map>
std::string Lookup(const Map& language, const Map& english, typename Map::key_type key)
{
    if (const auto found = language.find(key); found != language.end())
        return found->second;
    if (const auto found = english.find(key); found != english.end())
        return found->second;
    return {};
}

bool LoadFile(const std::filesystem::path& path, StringEntries& entries, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = path.string() + ": cannot be read";
        return false;
    }
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    if (!StringTable::ParseInto(xml, entries, &reason)) {
        if (error != nullptr)
            *error = path.string() + ": " + reason;
        return false;
    }
    return true;
}

} // namespace

bool StringTable::ParseInto(std::string_view xml, std::unordered_map<uint32_t, std::string>& entries,
                            std::string* error)
{
    // The map is lent to a temporary and handed back even on failure, so the caller keeps its
    // earlier entries. Dialog texts read on the way are discarded.
    StringEntries parsed{std::move(entries), {}};
    const bool ok = ParseInto(xml, parsed, error);
    entries = std::move(parsed.strings);
    return ok;
}

bool StringTable::ParseInto(std::string_view xml, StringEntries& entries, std::string* error)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    // Checked before anything is added, so malformed XML leaves the entries as they were.
    if (!parsed) {
        if (error != nullptr)
            *error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    for (const pugi::xpath_node& node : document.select_nodes("//String")) {
        uint32_t id = 0;
        if (ParseId(node.node().attribute("id").value(), id))
            entries.strings.try_emplace(id, node.node().child_value());
    }
    for (const pugi::xpath_node& node : document.select_nodes("//Dialog")) {
        uint32_t dialog = 0;
        if (!ParseId(node.node().attribute("id").value(), dialog))
            continue;
        // A missing caption attribute adds no entry, which lets the English caption show through.
        if (const pugi::xml_attribute caption = node.node().attribute("caption"))
            entries.dialogTexts.try_emplace(DialogKey(dialog, kDialogCaption), caption.value());
        for (const pugi::xml_node control : node.node().children("Control")) {
            uint32_t id = 0;
            // Control id 0 is skipped because its key would be the caption's.
            if (ParseId(control.attribute("id").value(), id) && id != kDialogCaption)
                entries.dialogTexts.try_emplace(DialogKey(dialog, id), control.child_value());
        }
    }
    return true;
}

StringTable StringTable::Load(const std::filesystem::path& folder, std::string_view code, std::string* error)
{
    StringTable table;
    std::string reason;
    const auto file = [&folder](std::string_view stem) { return folder / (std::string(stem) + ".xml"); };
    bool ok = LoadFile(file(kEnglishTableCode), table.m_english, &reason);
    // LoadFile stands left of && so the language file is read even when the English one failed. In
    // that case it gets no reason pointer, and the English failure stays the one reported. For
    // "usa" itself m_language stays empty and lookups go to the English set.
    if (code != kEnglishTableCode)
        ok = LoadFile(file(code), table.m_language, ok ? &reason : nullptr) && ok;
    if (!ok && error != nullptr)
        *error = reason;
    return table;
}

std::string StringTable::Text(uint32_t id) const
{
    return Lookup(m_language.strings, m_english.strings, id);
}

bool StringTable::Has(uint32_t id) const
{
    return m_language.strings.contains(id) || m_english.strings.contains(id);
}

std::string StringTable::DialogText(uint32_t dialog, uint32_t control) const
{
    return Lookup(m_language.dialogTexts, m_english.dialogTexts, DialogKey(dialog, control));
}

std::filesystem::path StringTableFolder()
{
    return platform::ProgramFolder() / "lang";
}

} // namespace qarn::lang
