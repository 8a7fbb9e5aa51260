/*
 * Translates between the key tree and its text form. ParseStore goes line by line: a header
 * selects the current key through SplitPath and Walk, and the value lines after it are read by
 * ParseQuoted and ParseValue into that key. SerializeStore goes the other way, writing the tree
 * recursively with AppendEscaped and FormatValue. The two directions must stay in step, because a
 * change to the store rewrites the whole file from what was parsed, and a value form that the
 * parser rejects is gone after the next write.
 */
#include "Platform/KeyStoreText.h"

#include "Platform/AtomicFile.h"

#include <cstdio>

namespace qarn::platform::keystore {

using text::HexDigitValue;
using text::SplitLines;
using text::Trim;

// Splits at backslashes and drops empty parts, so "\Software\\Qarn\" gives Software and Qarn. An
// empty path gives an empty list, meaning the root, which is not the same as the empty optional
// for a path with a control character. Headers are written without escaping, so a line break in a
// key name would cut its header in two.
std::optional<std::vector<std::string>> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The equal case lets an empty last part through, which is then dropped; after it start is
    // size + 1 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty()) {
            for (char c : part) {
                if (static_cast<unsigned char>(c) < 0x20) {
                    return std::nullopt;
                }
            }
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// Follows the parts down from the root; an empty list returns the root itself. Without create, the
// first missing part ends the walk with null. The pointer leads into the caller's tree and must
// not outlive it.
Key* Walk(Key& root, const std::vector<std::string>& parts, bool create)
{
    Key* key = &root;
    for (const auto& part : parts) {
        Key* next = create ? key->AddChild(part) : key->Child(part);
        if (!next) {
            return nullptr;
        }
        key = next;
    }
    return key;
}

// Strings, expand strings and links.
bool IsTextType(ValueType t)
{
    return t == ValueType::String || t == ValueType::ExpandString || t == ValueType::Link;
}

namespace {

void AppendEscaped(std::string& out, std::string_view s)
{
    static const char* hex = "0123456789abcdef";
    // Judged for the string as a whole: one invalid sequence makes each byte from 0x80 up an \xHH
    // escape, which keeps the file valid UTF-8. In valid text such characters are written as they
    // are.
    const bool utf8 = text::IsValidUtf8(s);
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Parses a quoted, escaped string at the start of `s`; advances `s` past it.
std::optional<std::string> ParseQuoted(std::string_view& s)
{
    if (s.empty() || s[0] != '"') {
        return std::nullopt;
    }
    std::string out;
    size_t i = 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            // The caller's view moves on success alone, to just after the closing quote, so
            // callers can check what follows.
            s.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) {
            return std::nullopt;
        }
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Both digits must be present: \x41 gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= s.size()) {
                return std::nullopt;
            }
            const int hi = HexDigitValue(s[i + 1]);
            const int lo = HexDigitValue(s[i + 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            // An unknown escape fails the whole string, and ParseStore then skips the line.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Commas and spaces are skipped wherever a byte could start, so "01,02ff" gives three bytes. A
// digit without its partner fails the list, while empty text gives zero bytes, which lets an empty
// binary value survive a round trip.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view s)
{
    std::vector<uint8_t> bytes;
    s = Trim(s);
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ',' || s[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) {
            return std::nullopt;
        }
        const int hi = HexDigitValue(s[i]);
        const int lo = HexDigitValue(s[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return bytes;
}

std::string FormatValue(const Value& v)
{
    std::string out;
    char buf[32];
    if (v.type == ValueType::String) {
        AppendEscaped(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
        return out;
    }
    if (IsTextType(v.type)) {
        // The type number is decimal here but hexadecimal in the hex form below, and ParseValue
        // uses the matching base for each: a Qword, type 11, is written as hex(b).
        std::snprintf(buf, sizeof buf, "str(%u):", static_cast<unsigned>(v.type));
        out = buf;
        AppendEscaped(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
        return out;
    }
    // A DWORD that does not hold exactly four bytes falls through to hex(4), which keeps its type
    // and bytes as they are.
    if (v.type == ValueType::Dword && v.data.size() == 4) {
        const uint32_t n = static_cast<uint32_t>(v.data[0]) | static_cast<uint32_t>(v.data[1]) << 8
            | static_cast<uint32_t>(v.data[2]) << 16 | static_cast<uint32_t>(v.data[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        return buf;
    }
    if (v.type == ValueType::Binary) {
        out = "hex:";
    } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        out = buf;
    }
    for (size_t i = 0; i < v.data.size(); ++i) {
        // The comma goes before each byte but the first, so the list has no trailing comma.
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
        out += buf;
    }
    return out;
}

std::optional<Value> ParseValue(std::string_view s)
{
    s = Trim(s);
    if (!s.empty() && s[0] == '"') {
        auto text = ParseQuoted(s);
        // ParseQuoted has moved s past the closing quote, so anything but blanks left there
        // rejects the value.
        if (!text || !Trim(s).empty()) {
            return std::nullopt;
        }
        return Value::FromString(*text);
    }
    if (s.rfind("dword:", 0) == 0) {
        const std::string_view digits = Trim(s.substr(6));
        // Eight hex digits fill 32 bits, and more would overflow n. Fewer are fine: "dword:a" is
        // 10.
        if (digits.empty() || digits.size() > 8) {
            return std::nullopt;
        }
        uint32_t n = 0;
        for (char c : digits) {
            const int d = HexDigitValue(c);
            if (d < 0) {
                return std::nullopt;
            }
            n = n * 16 + static_cast<uint32_t>(d);
        }
        return Value::FromDword(n);
    }
    if (s.rfind("hex:", 0) == 0) {
        auto bytes = ParseHexBytes(s.substr(4));
        if (!bytes) {
            return std::nullopt;
        }
        return Value { ValueType::Binary, std::move(*bytes) };
    }
    const bool isHex = s.rfind("hex(", 0) == 0;
    const bool isStr = s.rfind("str(", 0) == 0;
    if (isHex || isStr) {
        const size_t close = s.find("):");
        // The number starts at offset 4, so a close at 4 means empty parentheses, as in "hex():".
        if (close == std::string_view::npos || close <= 4) {
            return std::nullopt;
        }
        uint32_t type = 0;
        for (char c : s.substr(4, close - 4)) {
            const int d = HexDigitValue(c);
            // HexDigitValue also accepts letters, which the decimal str form must refuse.
            if (d < 0 || (!isHex && d > 9)) {
                return std::nullopt;
            }
            type = type * (isHex ? 16 : 10) + static_cast<uint32_t>(d);
        }
        std::string_view rest = s.substr(close + 2);
        if (isStr) {
            auto text = ParseQuoted(rest);
            if (!text || !Trim(rest).empty()) {
                return std::nullopt;
            }
            return Value::FromString(*text, static_cast<ValueType>(type));
        }
        auto bytes = ParseHexBytes(rest);
        if (!bytes) {
            return std::nullopt;
        }
        return Value { static_cast<ValueType>(type), std::move(*bytes) };
    }
    return std::nullopt;
}

// "[path]" header: the text between the first '[' and the last ']'.

void SerializeKey(const Key& key, const std::string& path, std::string& out)
{
    // The root has an empty path and gets a "[]" header just when it holds values; that header
    // reads back as the root. Other keys get one even without values, or an empty key would vanish
    // on the next write.
    if (!path.empty() || !key.values.empty()) {
        out += "[" + path + "]\n";
        for (const auto& [name, value] : key.values) {
            if (name.empty()) {
                out += "@";
            } else {
                AppendEscaped(out, name);
            }
            out += "=" + FormatValue(value) + "\n";
        }
        out += "\n";
    }
    for (const auto& child : key.children) {
        // Each header carries the full path, so the reader needs no nesting. A child of the root
        // gets no leading backslash.
        SerializeKey(*child, path.empty() ? child->name : path + "\\" + child->name, out);
    }
}

} // namespace

std::unique_ptr<Key> ParseStore(std::string_view content)
{
    auto root = std::make_unique<Key>();
    Key* current = nullptr;
    for (std::string_view line : SplitLines(content)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            // Cleared before the header is checked, so values under a malformed header are skipped
            // and do not land in the key before it.
            current = nullptr;
            // This also rejects a lone "[", so the line has at least two characters when the
            // brackets are cut off.
            if (line.back() != ']') {
                continue;
            }
            auto parts = SplitPath(line.substr(1, line.size() - 2));
            if (parts) {
                // Creates the key even if no values follow. A header that appears again continues
                // the same key.
                current = Walk(*root, *parts, true);
            }
            continue;
        }
        // Values before the first usable header belong to no key.
        if (!current) {
            continue;
        }
        std::string name;
        if (line[0] == '@') {
            line.remove_prefix(1);
        } else {
            auto quoted = ParseQuoted(line);
            if (!quoted) {
                continue;
            }
            name = std::move(*quoted);
        }
        // Blanks around the equals sign are allowed: this trim takes those before it, and
        // ParseValue trims those after.
        line = Trim(line);
        if (line.empty() || line[0] != '=') {
            continue;
        }
        auto value = ParseValue(line.substr(1));
        if (!value) {
            continue;
        }
        // When a name is repeated within a key, the later line replaces the value but keeps the
        // earlier position.
        if (Value* existing = current->FindValue(name)) {
            *existing = std::move(*value);
        } else {
            current->values.emplace_back(std::move(name), std::move(*value));
        }
    }
    return root;
}

const char* HiveName(Hive hive)
{
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string SerializeStore(const Key& root, Hive hive)
{
    std::string out
        = std::string("; Qarn key store: ") + HiveName(hive) + " (UTF-8; edit only while no Qarn program runs)\n\n";
    SerializeKey(root, "", out);
    return out;
}

std::unique_ptr<Key> LoadStore(const std::filesystem::path& file)
{
    const auto content = ReadWholeFile(file);
    // Content that could not be read counts as an empty tree, so callers get a usable root and
    // report keys as missing.
    return content ? ParseStore(*content) : std::make_unique<Key>();
}

} // namespace qarn::platform::keystore
