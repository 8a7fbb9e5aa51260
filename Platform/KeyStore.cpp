/*
 * Reads and changes a registry-like tree of keys and typed values kept in one text file per hive.
 * No tree is cached: a read parses the file afresh, and a change goes through Modify, which
 * parses, edits and serializes inside UpdateFile's callback. Paths are split first, and a path
 * that cannot be split fails the call. SyntheticKey supplies the machine's own keys, which are
 * merged into reads and refused by writes before the file is touched.
 */
#include "Platform/KeyStore.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/KeyStoreText.h"
#include "Platform/ProcessorKeys.h"

#include <algorithm>
#include <cstring>

namespace qarn::platform {

using keystore::HiveName;
using keystore::IsTextType;
using keystore::Key;
using keystore::LoadStore;
using keystore::ParseStore;
using keystore::SerializeStore;
using keystore::SplitPath;
using keystore::Synthetic;
using keystore::SyntheticKey;
using keystore::Walk;
using text::EqualsNoCase;

// ---- Value ----------------------------------------------------------------------------

Value Value::FromString(std::string_view text, ValueType type)
{
    // Copies the bytes unchecked and adds no terminator. A type outside the text types is accepted
    // here, but AsString then returns nothing.
    return Value { type, std::vector<uint8_t>(text.begin(), text.end()) };
}

Value Value::FromDword(uint32_t number)
{
    // Low byte first: 10 becomes 0A 00 00 00, the order FormatValue expects when it writes the
    // dword form.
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
    // The size test keeps the copy below inside the data, since a stored value of these types can
    // be shorter; bytes after the fourth are ignored.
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
    // Evaluated when the store is constructed and then held in m_file, so a later change of
    // QARN_HOME does not move an existing store.
    return QarnHome() / (std::string(HiveName(hive)) + ".reg");
}

namespace {

// Runs a change of the tree under the file lock. `change` returns false when
// it changed nothing (the result is then `changed`).
template <typename Change>
bool Modify(const std::filesystem::path& file, Hive hive, Change change, bool* changed = nullptr)
{
    // An error from creating the folder is not returned from here; the result comes from
    // UpdateFile alone.
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    bool did = false;
    const bool ok = UpdateFile(file, [&](const std::optional<std::string>& current) {
        // With no current content the change starts from an empty tree, so the first write needs
        // no separate setup.
        auto root = current ? ParseStore(*current) : std::make_unique<Key>();
        did = change(*root);
        // The parsed tree is simply dropped here, so whatever `change` did to it before returning
        // false is lost.
        if (!did) {
            return FileEdit::Keep();
        }
        return FileEdit::Replace(SerializeStore(*root, hive));
    });
    if (changed) {
        *changed = did;
    }
    // True also when nothing had to change. Creating and setting count that as success, while the
    // deletions must look at `changed` to tell a removal from a miss.
    return ok;
}

} // namespace

bool KeyStore::CreateKey(std::string_view keyPath)
{
    const auto parts = SplitPath(keyPath);
    if (!parts) {
        return false;
    }
    // A machine key already exists without the file, so creating it succeeds and writes nothing.
    if (SyntheticKey(m_hive, *parts).exists) {
        return true;
    }
    return Modify(m_file, m_hive, [&](Key& root) {
        // Looks before creating, because the creating walk returns a key either way and could not
        // tell whether the file needs a rewrite.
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
    // Loaded on each call, so changes made by other processes are seen.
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
    // Synthetic values are searched first and win over a stored value of the same name, the same
    // precedence as in Values.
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
    // Returned as a copy, since the pointer leads into the tree that is freed when this method
    // returns.
    return value ? std::optional<Value>(*value) : std::nullopt;
}

std::optional<std::string> KeyStore::GetString(std::string_view keyPath, std::string_view name) const
{
    auto value = GetValue(keyPath, name);
    // A value of another type gives the same empty result as a missing one.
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
            // Type and bytes are both compared. Setting an equal value again leaves the file
            // alone, but the string "5" over a DWORD 5 is a change. An existing value also means
            // the walk above added no keys, so dropping the tree loses nothing.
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
            // An empty name finds the key's default value, which is stored under "".
            const auto it = std::find_if(
                key->values.begin(), key->values.end(), [&](const auto& v) { return EqualsNoCase(v.first, name); });
            if (it == key->values.end()) {
                return false;
            }
            key->values.erase(it);
            return true;
        },
        &changed);
    // Both are needed: ok alone is true when the value was not found, and changed alone is true
    // even if the write then failed.
    return ok && changed;
}

bool KeyStore::DeleteKey(std::string_view keyPath)
{
    const auto parts = SplitPath(keyPath);
    // The empty test also protects parts->end() - 1 and parts->back() below, which need at least
    // one part.
    if (!parts || parts->empty() || SyntheticKey(m_hive, *parts).exists) {
        return false;
    }
    bool changed = false;
    const bool ok = Modify(
        m_file, m_hive,
        [&](Key& root) {
            // The walk stops one level up, because a key is removed from its parent's list. For
            // "Software\QarnTech\Qarn" it ends at QarnTech and then looks for Qarn.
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
            // Takes the subtree along: SerializeKey reaches keys through their parents' lists, so
            // nothing below this one is written again.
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
    // Either source is enough for the key to exist; a path known to both gets a merged list.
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
        // Stored names come first and a synthetic name that differs only in case is left out, so
        // the stored spelling is the one reported.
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
    // Here the synthetic values go first and hide stored ones of the same name, which keeps this
    // list in step with GetValue.
    auto values = std::move(synthetic.values);
    if (key) {
        for (const auto& [n, v] : key->values) {
            // A plain reference for the lambda below, as not every compiler lets a lambda capture
            // a structured binding.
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
    // Counts the merged lists, so synthetic entries are included and a name present in both
    // sources counts once.
    return KeyInfo { subKeys->size(), values->size() };
}

} // namespace qarn::platform
