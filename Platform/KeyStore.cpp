#include "Platform/KeyStore.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace qarn::platform {
namespace {

using text::EqualsNoCase;
using text::HexDigitValue;
using text::SplitLines;
using text::Trim;

// ---- The in-memory tree -------------------------------------------------------

struct Key {
    std::string name;
    std::vector<std::pair<std::string, Value>> values;
    std::vector<std::unique_ptr<Key>> children;

    Key* Child(std::string_view childName) const
    {
        for (const auto& c : children) {
            if (EqualsNoCase(c->name, childName)) {
                return c.get();
            }
        }
        return nullptr;
    }
    Key* AddChild(std::string_view childName)
    {
        if (Key* existing = Child(childName)) {
            return existing;
        }
        children.push_back(std::make_unique<Key>());
        children.back()->name = std::string(childName);
        return children.back().get();
    }
    Value* FindValue(std::string_view valueName)
    {
        for (auto& [n, v] : values) {
            if (EqualsNoCase(n, valueName)) {
                return &v;
            }
        }
        return nullptr;
    }
};

// Splits a key path; empty components (doubled, leading or trailing
// backslashes) are dropped. Empty optional for names the file cannot hold.
std::optional<std::vector<std::string>> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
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

// ---- Text form ------------------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view s)
{
    static const char* hex = "0123456789abcdef";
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
            return std::nullopt;
        }
    }
    return std::nullopt;
}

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

bool IsTextType(ValueType t)
{
    return t == ValueType::String || t == ValueType::ExpandString || t == ValueType::Link;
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
        std::snprintf(buf, sizeof buf, "str(%u):", static_cast<unsigned>(v.type));
        out = buf;
        AppendEscaped(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
        return out;
    }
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
        if (!text || !Trim(s).empty()) {
            return std::nullopt;
        }
        return Value::FromString(*text);
    }
    if (s.rfind("dword:", 0) == 0) {
        const std::string_view digits = Trim(s.substr(6));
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
        if (close == std::string_view::npos || close <= 4) {
            return std::nullopt;
        }
        uint32_t type = 0;
        for (char c : s.substr(4, close - 4)) {
            const int d = HexDigitValue(c);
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
            current = nullptr;
            if (line.back() != ']') {
                continue;
            }
            auto parts = SplitPath(line.substr(1, line.size() - 2));
            if (parts) {
                current = Walk(*root, *parts, true);
            }
            continue;
        }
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
        line = Trim(line);
        if (line.empty() || line[0] != '=') {
            continue;
        }
        auto value = ParseValue(line.substr(1));
        if (!value) {
            continue;
        }
        if (Value* existing = current->FindValue(name)) {
            *existing = std::move(*value);
        } else {
            current->values.emplace_back(std::move(name), std::move(*value));
        }
    }
    return root;
}

void SerializeKey(const Key& key, const std::string& path, std::string& out)
{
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
        SerializeKey(*child, path.empty() ? child->name : path + "\\" + child->name, out);
    }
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
    return content ? ParseStore(*content) : std::make_unique<Key>();
}

// ---- Machine values answered from /proc --------------------------------------

std::mutex g_cpuMutex;
std::filesystem::path g_cpuInfoPath;

struct CpuInfo {
    std::string vendor;
    std::string model;
    std::string family, modelNumber, stepping;
    uint32_t mhz = 0;
    bool hasMhz = false;
};

std::vector<CpuInfo> ReadCpuInfo()
{
    std::filesystem::path path;
    {
        std::lock_guard lock(g_cpuMutex);
        path = g_cpuInfoPath;
    }
    const bool real = path.empty();
    if (real) {
        path = "/proc/cpuinfo";
    }
    std::vector<CpuInfo> cpus;
    const auto content = ReadWholeFile(path);
    if (!content) {
        return cpus;
    }
    CpuInfo* cpu = nullptr;
    for (const std::string_view line : SplitLines(*content)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string value(Trim(line.substr(colon + 1)));
        if (key == "processor") {
            cpus.emplace_back();
            cpu = &cpus.back();
            continue;
        }
        if (!cpu) {
            continue;
        }
        if (key == "vendor_id") {
            cpu->vendor = value;
        } else if (key == "model name") {
            cpu->model = value;
        } else if (key == "cpu family") {
            cpu->family = value;
        } else if (key == "model") {
            cpu->modelNumber = value;
        } else if (key == "stepping") {
            cpu->stepping = value;
        } else if (key == "cpu MHz") {
            char* endp = nullptr;
            const double mhz = std::strtod(value.c_str(), &endp);
            if (endp != value.c_str() && mhz > 0) {
                cpu->mhz = static_cast<uint32_t>(std::lround(mhz));
                cpu->hasMhz = true;
            }
        }
    }
    if (real) {
        for (size_t i = 0; i < cpus.size(); ++i) {
            if (cpus[i].hasMhz) {
                continue;
            }
            const auto khz
                = ReadWholeFile("/sys/devices/system/cpu/cpu" + std::to_string(i) + "/cpufreq/cpuinfo_max_freq");
            if (khz) {
                const long value = std::strtol(khz->c_str(), nullptr, 10);
                if (value > 0) {
                    cpus[i].mhz = static_cast<uint32_t>((value + 500) / 1000);
                    cpus[i].hasMhz = true;
                }
            }
        }
    }
    return cpus;
}

const std::vector<std::string> kProcessorPath = { "HARDWARE", "DESCRIPTION", "System", "CentralProcessor" };

// How many leading components of `parts` follow the processor path; for a
// full match plus an index, the index.
struct SyntheticPlace {
    size_t depth = 0; // matching components of kProcessorPath
    std::optional<size_t> index; // processor key
    bool beyond = false; // deeper than any synthetic key
};

SyntheticPlace Place(const std::vector<std::string>& parts)
{
    SyntheticPlace place;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i < kProcessorPath.size()) {
            if (!EqualsNoCase(parts[i], kProcessorPath[i])) {
                place.beyond = true;
                return place;
            }
            place.depth = i + 1;
        } else if (i == kProcessorPath.size()) {
            const std::string& p = parts[i];
            if (p.empty() || p.size() > 4
                || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })
                || (p.size() > 1 && p[0] == '0')) {
                place.beyond = true;
                return place;
            }
            place.index = static_cast<size_t>(std::stoul(p));
        } else {
            place.beyond = true;
            return place;
        }
    }
    return place;
}

std::vector<std::pair<std::string, Value>> ProcessorValues(const CpuInfo& cpu)
{
    std::vector<std::pair<std::string, Value>> values;
    if (cpu.hasMhz) {
        values.emplace_back("~MHz", Value::FromDword(cpu.mhz));
    }
    if (!cpu.model.empty()) {
        values.emplace_back("ProcessorNameString", Value::FromString(cpu.model));
    }
    if (!cpu.vendor.empty()) {
        values.emplace_back("VendorIdentifier", Value::FromString(cpu.vendor));
    }
    if (!cpu.family.empty()) {
        values.emplace_back("Identifier",
            Value::FromString(
                "Intel64 Family " + cpu.family + " Model " + cpu.modelNumber + " Stepping " + cpu.stepping));
    }
    return values;
}

// Synthetic view of one key: does it exist, its sub-keys and values.
struct Synthetic {
    bool exists = false;
    std::vector<std::string> subKeys;
    std::vector<std::pair<std::string, Value>> values;
};

Synthetic SyntheticKey(Hive hive, const std::vector<std::string>& parts)
{
    Synthetic s;
    if (hive != Hive::LocalMachine) {
        return s;
    }
    const SyntheticPlace place = Place(parts);
    if (place.beyond) {
        return s;
    }
    const auto cpus = ReadCpuInfo();
    if (cpus.empty()) {
        return s;
    }
    if (place.index) {
        if (*place.index >= cpus.size()) {
            return s;
        }
        s.exists = true;
        s.values = ProcessorValues(cpus[*place.index]);
        return s;
    }
    s.exists = true;
    if (place.depth < kProcessorPath.size()) {
        s.subKeys.push_back(kProcessorPath[place.depth]);
    } else {
        for (size_t i = 0; i < cpus.size(); ++i) {
            s.subKeys.push_back(std::to_string(i));
        }
    }
    return s;
}

} // namespace

// ---- Value ----------------------------------------------------------------------------

Value Value::FromString(std::string_view text, ValueType type)
{
    return Value { type, std::vector<uint8_t>(text.begin(), text.end()) };
}

Value Value::FromDword(uint32_t number)
{
    return Value { ValueType::Dword,
        { static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
            static_cast<uint8_t>(number >> 24) } };
}

Value Value::FromBinary(const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    return Value { ValueType::Binary, std::vector<uint8_t>(p, p + size) };
}

std::optional<std::string> Value::AsString() const
{
    if (!IsTextType(type)) {
        return std::nullopt;
    }
    return std::string(data.begin(), data.end());
}

std::optional<uint32_t> Value::AsDword() const
{
    if ((type != ValueType::Dword && type != ValueType::DwordBigEndian) || data.size() < 4) {
        return std::nullopt;
    }
    uint32_t n;
    std::memcpy(&n, data.data(), 4);
    return n;
}

// ---- KeyStore -----------------------------------------------------------------------

KeyStore::KeyStore(Hive hive)
    : KeyStore(hive, DefaultFile(hive))
{
}

KeyStore::KeyStore(Hive hive, std::filesystem::path file)
    : m_hive(hive)
    , m_file(std::move(file))
{
}

std::filesystem::path KeyStore::DefaultFile(Hive hive)
{
    return QarnHome() / (std::string(HiveName(hive)) + ".reg");
}

namespace {

// Runs a change of the tree under the file lock. `change` returns false when
// it changed nothing (the result is then `changed`).
template <typename Change>
bool Modify(const std::filesystem::path& file, Hive hive, Change change, bool* changed = nullptr)
{
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    bool did = false;
    const bool ok = UpdateFile(file, [&](const std::optional<std::string>& current) {
        auto root = current ? ParseStore(*current) : std::make_unique<Key>();
        did = change(*root);
        if (!did) {
            return FileEdit::Keep();
        }
        return FileEdit::Replace(SerializeStore(*root, hive));
    });
    if (changed) {
        *changed = did;
    }
    return ok;
}

} // namespace

bool KeyStore::CreateKey(std::string_view keyPath)
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return false;
    }
    if (SyntheticKey(m_hive, *parts).exists) {
        return true;
    }
    return Modify(m_file, m_hive, [&](Key& root) {
        if (Walk(root, *parts, false)) {
            return false;
        }
        Walk(root, *parts, true);
        return true;
    });
}

bool KeyStore::KeyExists(std::string_view keyPath) const
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return false;
    }
    if (SyntheticKey(m_hive, *parts).exists) {
        return true;
    }
    const auto root = LoadStore(m_file);
    return Walk(*root, *parts, false) != nullptr;
}

std::optional<Value> KeyStore::GetValue(std::string_view keyPath, std::string_view name) const
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return std::nullopt;
    }
    const Synthetic synthetic = SyntheticKey(m_hive, *parts);
    for (const auto& [n, v] : synthetic.values) {
        if (EqualsNoCase(n, name)) {
            return v;
        }
    }
    const auto root = LoadStore(m_file);
    Key* key = Walk(*root, *parts, false);
    if (!key) {
        return std::nullopt;
    }
    const Value* value = key->FindValue(name);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

std::optional<std::string> KeyStore::GetString(std::string_view keyPath, std::string_view name) const
{
    auto value = GetValue(keyPath, name);
    return value ? value->AsString() : std::nullopt;
}

std::optional<uint32_t> KeyStore::GetDword(std::string_view keyPath, std::string_view name) const
{
    auto value = GetValue(keyPath, name);
    return value ? value->AsDword() : std::nullopt;
}

bool KeyStore::SetValue(std::string_view keyPath, std::string_view name, const Value& value)
{
    const auto parts = SplitPath(keyPath);
    if (!parts || SyntheticKey(m_hive, *parts).exists) {
        return false; // the machine's own keys are read-only
    }
    return Modify(m_file, m_hive, [&](Key& root) {
        Key* key = Walk(root, *parts, true);
        if (Value* existing = key->FindValue(name)) {
            if (*existing == value) {
                return false;
            }
            *existing = value;
        } else {
            key->values.emplace_back(std::string(name), value);
        }
        return true;
    });
}

bool KeyStore::SetString(std::string_view keyPath, std::string_view name, std::string_view text)
{
    return SetValue(keyPath, name, Value::FromString(text));
}

bool KeyStore::SetDword(std::string_view keyPath, std::string_view name, uint32_t number)
{
    return SetValue(keyPath, name, Value::FromDword(number));
}

bool KeyStore::SetBinary(std::string_view keyPath, std::string_view name, const void* bytes, size_t size)
{
    return SetValue(keyPath, name, Value::FromBinary(bytes, size));
}

bool KeyStore::DeleteValue(std::string_view keyPath, std::string_view name)
{
    const auto parts = SplitPath(keyPath);
    if (!parts || SyntheticKey(m_hive, *parts).exists) {
        return false;
    }
    bool changed = false;
    const bool ok = Modify(
        m_file, m_hive,
        [&](Key& root) {
            Key* key = Walk(root, *parts, false);
            if (!key) {
                return false;
            }
            const auto it = std::find_if(
                key->values.begin(), key->values.end(), [&](const auto& v) { return EqualsNoCase(v.first, name); });
            if (it == key->values.end()) {
                return false;
            }
            key->values.erase(it);
            return true;
        },
        &changed);
    return ok && changed;
}

bool KeyStore::DeleteKey(std::string_view keyPath)
{
    const auto parts = SplitPath(keyPath);
    if (!parts || parts->empty() || SyntheticKey(m_hive, *parts).exists) {
        return false;
    }
    bool changed = false;
    const bool ok = Modify(
        m_file, m_hive,
        [&](Key& root) {
            std::vector<std::string> parentPath(parts->begin(), parts->end() - 1);
            Key* parent = Walk(root, parentPath, false);
            if (!parent) {
                return false;
            }
            const auto it = std::find_if(parent->children.begin(), parent->children.end(),
                [&](const auto& c) { return EqualsNoCase(c->name, parts->back()); });
            if (it == parent->children.end()) {
                return false;
            }
            parent->children.erase(it);
            return true;
        },
        &changed);
    return ok && changed;
}

std::optional<std::vector<std::string>> KeyStore::SubKeys(std::string_view keyPath) const
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return std::nullopt;
    }
    const Synthetic synthetic = SyntheticKey(m_hive, *parts);
    const auto root = LoadStore(m_file);
    Key* key = Walk(*root, *parts, false);
    if (!key && !synthetic.exists) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    if (key) {
        for (const auto& c : key->children) {
            names.push_back(c->name);
        }
    }
    for (const auto& s : synthetic.subKeys) {
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, s); })) {
            names.push_back(s);
        }
    }
    return names;
}

std::optional<std::vector<std::pair<std::string, Value>>> KeyStore::Values(std::string_view keyPath) const
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return std::nullopt;
    }
    Synthetic synthetic = SyntheticKey(m_hive, *parts);
    const auto root = LoadStore(m_file);
    Key* key = Walk(*root, *parts, false);
    if (!key && !synthetic.exists) {
        return std::nullopt;
    }
    auto values = std::move(synthetic.values);
    if (key) {
        for (const auto& [n, v] : key->values) {
            const std::string& name = n;
            if (std::none_of(
                    values.begin(), values.end(), [&](const auto& s) { return EqualsNoCase(s.first, name); })) {
                values.emplace_back(n, v);
            }
        }
    }
    return values;
}

std::optional<KeyInfo> KeyStore::QueryKey(std::string_view keyPath) const
{
    auto subKeys = SubKeys(keyPath);
    auto values = Values(keyPath);
    if (!subKeys || !values) {
        return std::nullopt;
    }
    return KeyInfo { subKeys->size(), values->size() };
}

void SetCpuInfoPath(const std::filesystem::path& path)
{
    std::lock_guard lock(g_cpuMutex);
    g_cpuInfoPath = path;
}

} // namespace qarn::platform
