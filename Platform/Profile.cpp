/*
 * Reads and edits ini text. ParseDocument turns it into lines that hold both their raw text and
 * the parsed name and value; FindSection and FindKey search these, and Serialize joins the raw
 * texts again, so lines that an edit does not touch keep their wording. Reads load the file anew
 * each time. Writes pass through WriteEdit, which runs EditText inside the UpdateFile callback so
 * that the edit is based on the content being replaced. The C-style functions and those in
 * namespace profile share these helpers.
 */
#include "Platform/Profile.h"

#include "Platform/AtomicFile.h"
#include "Platform/Text.h"

#include <cstring>

namespace qarn::platform {
namespace {

using text::EqualsNoCase;
using text::SplitLines;
using text::Trim;

// Taken off before parsing, or a header on the first line would not start with '[' and its section
// would be missed. Serialize puts it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
    // Other covers blank lines, comments and a '[' line without ']'. These are never matched but
    // are kept when the file is written.
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    // This is the text that Serialize writes. Changing only name or value would not reach the
    // file, so edits replace the whole Line.
    std::string raw; // without the line ending
    std::string name; // section or key name, trimmed
    std::string value; // key value, trimmed (quotes kept)
    bool hasValue = false; // a key line without '=' reads as missing (its default), as in Wine
};

struct Document {
    bool bom = false;
    // One ending for the whole document, used for each line on writing.
    std::string eol = "\n";
    std::vector<Line> lines;
};

Line ParseLine(std::string raw)
{
    Line line;
    line.raw = std::move(raw);
    // t views line.raw, since the argument has been moved from. Name and value are copied out as
    // strings and do not depend on the view.
    const std::string_view t = Trim(line.raw);
    if (t.empty() || t[0] == ';') {
        return line;
    }
    if (t[0] == '[') {
        // The first ']' closes the name and the rest of the line is ignored. For "[ab]" close is
        // 3, so two characters are taken from position 1.
        const size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            line.name = std::string(Trim(t.substr(1, close - 1)));
        }
        return line;
    }
    line.kind = Line::Kind::Key;
    // Only the first '=' separates: "a=b=c" is key "a" with value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        line.name = std::string(t);
    } else {
        line.name = std::string(Trim(t.substr(0, eq)));
        line.value = std::string(Trim(t.substr(eq + 1)));
        line.hasValue = true;
    }
    return line;
}

Document ParseDocument(std::string_view text)
{
    Document doc;
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom = true;
        text.remove_prefix(kBom.size());
    }
    // A single "\r\n" anywhere selects that ending for all lines when the text is serialized.
    if (text.find("\r\n") != std::string_view::npos) {
        doc.eol = "\r\n";
    }
    for (std::string_view raw : SplitLines(text)) {
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        doc.lines.push_back(ParseLine(std::string(raw)));
    }
    return doc;
}

// Each line gets an ending, so a last line that had none gains one.
std::string Serialize(const Document& doc)
{
    std::string out;
    if (doc.bom) {
        out += kBom;
    }
    for (const auto& line : doc.lines) {
        out += line.raw;
        out += doc.eol;
    }
    return out;
}

// The line range [begin, end) of the first section named `section` (begin =
// the header, or 0 for the nameless part before any header when `section` is
// empty); begin == npos when missing.
struct Range {
    size_t begin = std::string::npos;
    size_t end = 0;
};

// For the lines "a=1", "[x]", "b=2", "[y]", section "x" is [1, 3) and the empty name is [0, 1).
// The nameless part is always found, even in an empty document.
Range FindSection(const Document& doc, std::string_view section)
{
    Range r;
    size_t i = 0;
    if (section.empty()) {
        r.begin = 0;
    } else {
        for (; i < doc.lines.size(); ++i) {
            if (doc.lines[i].kind == Line::Kind::Section && EqualsNoCase(doc.lines[i].name, section)) {
                r.begin = i;
                // Steps past the header, or the search for the next section would stop on this one
                // at once.
                ++i;
                break;
            }
        }
        if (r.begin == std::string::npos) {
            return r;
        }
    }
    for (; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Kind::Section) {
            break;
        }
    }
    r.end = i;
    return r;
}

// The pointer goes into doc.lines, so it is valid only while doc lives and its lines are not
// changed. Starting at the header is harmless because its kind is Section.
const Line* FindKey(const Document& doc, std::string_view section, std::string_view key)
{
    const Range r = FindSection(doc, section);
    if (r.begin == std::string::npos) {
        return nullptr;
    }
    for (size_t i = r.begin; i < r.end; ++i) {
        if (doc.lines[i].kind == Line::Kind::Key && EqualsNoCase(doc.lines[i].name, key)) {
            return &doc.lines[i];
        }
    }
    return nullptr;
}

std::string Unquote(std::string_view value)
{
    // Removes one pair only. The length test keeps a lone quote, which is its own first and last
    // character, as it is.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        return std::string(value.substr(1, value.size() - 2));
    }
    return std::string(value);
}

// The capacity counts a terminator: 5 cuts "abcdef" to "abcd". 0 means no limit, and the test for
// it also keeps capacity - 1 from wrapping.
std::string Cut(std::string text, size_t capacity)
{
    if (capacity > 0 && text.size() > capacity - 1) {
        text.resize(capacity - 1);
    }
    return text;
}

std::string TrimDefault(std::string_view def)
{
    // Trailing blanks go; the first character always stays.
    size_t n = def.size();
    // Only spaces are trimmed, not tabs. A default of three spaces becomes one space.
    while (n > 1 && def[n - 1] == ' ') {
        --n;
    }
    return std::string(def.substr(0, n));
}

// Keys without '=' are listed too, and a repeated key appears once for each line. Lines such as
// "=x", whose name is empty, are left out.
std::vector<std::string> KeyNamesOf(const Document& doc, std::string_view section)
{
    std::vector<std::string> names;
    const Range r = FindSection(doc, section);
    if (r.begin == std::string::npos) {
        return names;
    }
    for (size_t i = r.begin; i < r.end; ++i) {
        if (doc.lines[i].kind == Line::Kind::Key && !doc.lines[i].name.empty()) {
            names.push_back(doc.lines[i].name);
        }
    }
    return names;
}

std::vector<std::string> SectionNamesOf(const Document& doc)
{
    std::vector<std::string> names;
    for (const auto& line : doc.lines) {
        if (line.kind == Line::Kind::Section && !line.name.empty()) {
            names.push_back(line.name);
        }
    }
    return names;
}

// The double-zero-terminated list of GetPrivateProfileString.
uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size)
{
    // size must be at least 1, which GetPrivateProfileString checks; with 0, size - 1 would wrap.
    // A single character has room for the terminator only.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    // One character is held back for the final '\0', so the writes after the loop and in the cut
    // branch always fit.
    uint32_t free = size - 1;
    char* p = buffer;
    for (const auto& name : names) {
        const auto needed = static_cast<uint32_t>(name.size() + 1);
        // With size 8 and the names "abc" and "defg", "abc" leaves free at 3. The second needs 5,
        // so "de" and two '\0' fill the buffer, and 6 is returned. If free is already 0, only the
        // final '\0' is written.
        if (needed > free) {
            if (free > 0) {
                std::memcpy(p, name.data(), free - 1);
                p += free - 1;
                *p++ = '\0';
            }
            *p = '\0';
            return size - 2;
        }
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        *p++ = '\0';
        free -= needed;
    }
    *p = '\0';
    // Counts the '\0' after each name but not the final one: "abc" alone gives 4.
    return static_cast<uint32_t>(p - buffer);
}

uint32_t CopyValue(std::string_view value, char* buffer, uint32_t size)
{
    // Needs size of at least 1, as size - 1 would otherwise wrap and lift the limit.
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Blanks go before the cut at the line break, and trailing blanks stay in the written line.
// Without the cut, the rest of a value could become a key or section of its own.
std::string SanitizeValue(std::string_view value)
{
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    value.remove_prefix(first);
    const size_t brk = value.find_first_of("\r\n");
    return std::string(value.substr(0, brk));
}

std::string SanitizeName(std::string_view name)
{
    const size_t brk = name.find_first_of("\r\n");
    // When there is no line break brk is npos, and substr then takes the whole name.
    return std::string(Trim(name.substr(0, brk)));
}

// No key means delete the section; a key without a value means delete the key.
bool WriteEdit(const std::filesystem::path& file, std::string_view section, std::optional<std::string_view> key,
    std::optional<std::string_view> value)
{
    return UpdateFile(file, [&](const std::optional<std::string>& current) {
        // Without this, a deletion would create an empty file where there was none.
        if (!current && (!key || !value)) {
            return FileEdit::Keep(); // deleting from a missing file
        }
        // A missing file counts as empty text, so the first write creates its content.
        return FileEdit::Replace(profile::EditText(current.value_or(std::string()), section, key, value));
    });
}

} // namespace

namespace profile {

// "k=" gives an empty string, while "k" without '=' gives nullopt just like a missing key.
std::optional<std::string> ReadFromText(std::string_view text, std::string_view section, std::string_view key)
{
    const Document doc = ParseDocument(text);
    const Line* line = FindKey(doc, section, key);
    if (!line || !line->hasValue) {
        return std::nullopt;
    }
    return Unquote(line->value);
}

std::vector<std::string> SectionNamesFromText(std::string_view text)
{
    return SectionNamesOf(ParseDocument(text));
}

std::vector<std::pair<std::string, std::string>> SectionFromText(std::string_view text, std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> out;
    const Document doc = ParseDocument(text);
    const Range r = FindSection(doc, section);
    if (r.begin == std::string::npos) {
        return out;
    }
    for (size_t i = r.begin; i < r.end; ++i) {
        // A key line without '=' is included here with an empty value, although ReadFromText
        // treats it as missing.
        if (doc.lines[i].kind == Line::Kind::Key) {
            out.emplace_back(doc.lines[i].name, doc.lines[i].value);
        }
    }
    return out;
}

std::string EditText(std::string_view text, std::string_view section, std::optional<std::string_view> key,
    std::optional<std::string_view> value)
{
    Document doc = ParseDocument(text);
    const std::string sectionName = SanitizeName(section);
    Range r = FindSection(doc, sectionName);
    if (!key) {
        // The nameless part has no header and cannot be deleted this way; an empty section name
        // leaves the text as it is.
        if (r.begin == std::string::npos || sectionName.empty()) {
            // Where nothing changes, the text itself is returned and not Serialize(doc), which
            // could alter its line endings.
            return std::string(text);
        }
        // Removes the header and everything up to the next header, comments included. A later
        // section of the same name stays and becomes the one that reads find.
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(r.begin),
            doc.lines.begin() + static_cast<std::ptrdiff_t>(r.end));
        return Serialize(doc);
    }
    const std::string keyName = SanitizeName(*key);
    size_t keyLine = std::string::npos;
    if (r.begin != std::string::npos) {
        for (size_t i = r.begin; i < r.end; ++i) {
            if (doc.lines[i].kind == Line::Kind::Key && EqualsNoCase(doc.lines[i].name, keyName)) {
                keyLine = i;
                break;
            }
        }
    }
    if (!value) {
        if (keyLine == std::string::npos) {
            return std::string(text);
        }
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
        return Serialize(doc);
    }
    const std::string newValue = SanitizeValue(*value);
    if (keyLine != std::string::npos) {
        Line& line = doc.lines[keyLine];
        // Both sides are compared with their quotes, so writing a quoted value over the same
        // unquoted one does change the line.
        if (line.hasValue && line.value == newValue) {
            return std::string(text);
        }
        // Uses the stored name to keep its case, and goes through ParseLine so that raw and the
        // parsed fields agree. Blanks around '=' are lost: "Key = 1" set to 2 becomes "Key=2".
        doc.lines[keyLine] = ParseLine(line.name + "=" + newValue);
        return Serialize(doc);
    }
    Line newLine = ParseLine(keyName + "=" + newValue);
    if (r.begin == std::string::npos) {
        doc.lines.push_back(ParseLine("[" + sectionName + "]"));
        doc.lines.push_back(std::move(newLine));
        return Serialize(doc);
    }
    // After the last non-blank line of the section.
    size_t at = r.end;
    // Puts the key before the blank lines that part two sections: for "[x]", "a=1", "", "[y]" the
    // end is 3 and the key goes in at 2. The lower bound keeps it below the header; the nameless
    // part has none, so there it may go down to 0.
    while (at > r.begin + (sectionName.empty() ? 0 : 1) && Trim(doc.lines[at - 1].raw).empty()) {
        --at;
    }
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(newLine));
    return Serialize(doc);
}

std::optional<std::string> Read(
    const std::filesystem::path& file, std::string_view section, std::string_view key, size_t capacity)
{
    // An empty key would otherwise match a line such as "=x".
    if (key.empty()) {
        return std::nullopt;
    }
    const auto content = ReadWholeFile(file);
    if (!content) {
        return std::nullopt;
    }
    auto value = ReadFromText(*content, section, key);
    if (!value) {
        return std::nullopt;
    }
    return Cut(std::move(*value), capacity);
}

std::string ReadOr(const std::filesystem::path& file, std::string_view section, std::string_view key,
    std::string_view def, size_t capacity)
{
    auto value = Read(file, section, key, capacity);
    // The value was already cut by Read; only the default still needs trimming and cutting.
    return value ? std::move(*value) : Cut(TrimDefault(def), capacity);
}

std::vector<std::string> SectionNames(const std::filesystem::path& file)
{
    const auto content = ReadWholeFile(file);
    // An unreadable file gives the same empty list as a file without sections.
    return content ? SectionNamesFromText(*content) : std::vector<std::string> {};
}

std::vector<std::string> KeyNames(const std::filesystem::path& file, std::string_view section)
{
    const auto content = ReadWholeFile(file);
    return content ? KeyNamesOf(ParseDocument(*content), section) : std::vector<std::string> {};
}

std::vector<std::pair<std::string, std::string>> ReadSection(
    const std::filesystem::path& file, std::string_view section)
{
    const auto content = ReadWholeFile(file);
    return content ? SectionFromText(*content, section) : std::vector<std::pair<std::string, std::string>> {};
}

bool Write(const std::filesystem::path& file, std::string_view section, std::string_view key, std::string_view value)
{
    return WriteEdit(file, section, key, value);
}

bool DeleteKey(const std::filesystem::path& file, std::string_view section, std::string_view key)
{
    return WriteEdit(file, section, key, std::nullopt);
}

bool DeleteSection(const std::filesystem::path& file, std::string_view section)
{
    return WriteEdit(file, section, std::nullopt, std::nullopt);
}

} // namespace profile

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
    const std::filesystem::path& file)
{
    if (!buffer || size == 0) {
        return 0;
    }
    const auto content = ReadWholeFile(file);
    // An unreadable file is treated as an empty document, so the caller gets the default or an
    // empty list and no separate error.
    const Document doc = content ? ParseDocument(*content) : Document {};
    // Tested before the key, so a null section lists the section names whatever key is passed.
    if (!section) {
        return CopyList(SectionNamesOf(doc), buffer, size);
    }
    if (!key) {
        return CopyList(KeyNamesOf(doc, section), buffer, size);
    }
    const Line* line = *key ? FindKey(doc, section, key) : nullptr;
    // A key with an empty value returns that empty value; the default applies only if the key or
    // its '=' is missing.
    if (line && line->hasValue) {
        return CopyValue(Unquote(line->value), buffer, size);
    }
    return CopyValue(TrimDefault(def ? def : ""), buffer, size);
}

uint32_t GetPrivateProfileInt(const char* section, const char* key, int def, const std::filesystem::path& file)
{
    char buffer[30];
    // The empty default makes a missing key and an empty value look alike: both return 0
    // characters and lead to def. The buffer limits the number to its first 29 characters.
    if (GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file) == 0) {
        return static_cast<uint32_t>(def);
    }
    const char* p = buffer;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t result = 0;
    // Stops at the first character that is no digit of the base: "12abc" gives 12, and "0x1F"
    // gives 1 * 16 + 15 = 31.
    for (;; ++p) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9') {
            digit = static_cast<uint32_t>(*p - '0');
        } else if (base == 16 && *p >= 'a' && *p <= 'f') {
            digit = static_cast<uint32_t>(*p - 'a' + 10);
        } else if (base == 16 && *p >= 'A' && *p <= 'F') {
            digit = static_cast<uint32_t>(*p - 'A' + 10);
        } else {
            break;
        }
        // Unsigned arithmetic wraps modulo 2^32 instead of failing: 4294967297 gives 1.
        result = result * base + digit;
    }
    // The sign is applied in unsigned arithmetic, so "-5" gives 4294967291, which is -5 once
    // converted to a 32-bit int.
    return negative ? 0u - result : result;
}

bool WritePrivateProfileString(
    const char* section, const char* key, const char* value, const std::filesystem::path& file)
{
    if (!section) {
        return !key && !value; // flush; nothing is cached
    }
    // Null pointers become nullopt here, since a string_view must not be built from null. With a
    // null key the section is deleted even if a value is given.
    return WriteEdit(file, section, key ? std::optional<std::string_view>(key) : std::nullopt,
        value ? std::optional<std::string_view>(value) : std::nullopt);
}

} // namespace qarn::platform
