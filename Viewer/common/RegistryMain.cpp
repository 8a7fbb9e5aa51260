/*
 * Carries the registry operations through to a KeyStore made on the spot for the current root,
 * converting between stored values and CRegistryValue on the way. The typed reads and writes go
 * through ReadValue and WriteValue, where FromStore and ToStore add or drop the terminating zero
 * of text. Walk goes depth first through VisitKey and reports to two virtual callbacks that a
 * subclass overrides. The root is looked up again whenever a store is made, so Connect and
 * SetRootKey redirect the calls that follow.
 */
#include "Viewer/common/RegistryMain.h"

#include <cstring>

using qarn::platform::KeyStore;
using qarn::platform::Value;
using qarn::platform::ValueType;

namespace {

// Key-store text values carry no terminating zero; registry data does.
CRegistryValue FromStore(const Value& stored)
{
    // Text gets its zero from Allocate, which clears one byte more than is copied: "abc" arrives
    // as 3 bytes and becomes 4. String lists are not among the text types here, so their bytes
    // pass unchanged.
    CRegistryValue value;
    const bool text = stored.type == ValueType::String || stored.type == ValueType::ExpandString
        || stored.type == ValueType::Link;
    value.Allocate(stored.data.size() + (text ? 1 : 0));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!stored.data.empty())
        std::memcpy(value.Data(), stored.data.data(), stored.data.size());
    value.SetType(static_cast<uint32_t>(stored.type));
    return value;
}

Value ToStore(const CRegistryValue& value)
{
    Value stored;
    stored.type = static_cast<ValueType>(value.GetType());
    std::string text;
    // GetString succeeds for text that has a zero and stops at the first one, so neither that zero
    // nor what follows is stored. Other types, and text without a zero, are stored byte for byte.
    if (value.GetString(text)) {
        stored.data.assign(text.begin(), text.end());
    } else {
        stored.data.assign(value.Data(), value.Data() + value.Size());
    }
    return stored;
}

} // namespace

int CRegistryMain::ReadValue(const std::string& keyPath, const std::string& name, CRegistryValue& value) const
{
    const auto stored = KeyStore(m_root).GetValue(keyPath, name);
    if (!stored)
        return 0;
    value = FromStore(*stored);
    return 1;
}

int CRegistryMain::ReadDwordValue(const std::string& keyPath, const std::string& name, uint32_t* number) const
{
    CRegistryValue value;
    uint32_t read = 0;
    // The order matters: a null pointer is refused before the store is asked, and GetDword sees
    // the value only after ReadValue has filled it.
    if (number == nullptr || !ReadValue(keyPath, name, value) || !value.GetDword(read))
        return 0;
    *number = read;
    return 1;
}

int CRegistryMain::ReadStringValue(const std::string& keyPath, const std::string& name, std::string* text) const
{
    CRegistryValue value;
    std::string read;
    if (text == nullptr || !ReadValue(keyPath, name, value) || !value.GetString(read))
        return 0;
    *text = read;
    return 1;
}

int CRegistryMain::WriteValue(const std::string& keyPath, const std::string& name, const CRegistryValue& value)
{
    return KeyStore(m_root).SetValue(keyPath, name, ToStore(value)) ? 1 : 0;
}

int CRegistryMain::WriteDwordValue(const std::string& keyPath, const std::string& name, uint32_t number)
{
    return WriteValue(keyPath, name, CRegistryValue(number));
}

int CRegistryMain::WriteStringValue(const std::string& keyPath, const std::string& name, const std::string& text)
{
    return WriteValue(keyPath, name, CRegistryValue(text));
}

int CRegistryMain::GetKeyInfo(const std::string& keyPath, size_t* subKeys, size_t* values) const
{
    // The counts are zeroed before the lookup, so a failed call leaves 0 in them and not the
    // caller's old numbers.
    if (subKeys != nullptr)
        *subKeys = 0;
    if (values != nullptr)
        *values = 0;
    const auto info = KeyStore(m_root).QueryKey(keyPath);
    if (!info)
        return 0;
    if (subKeys != nullptr)
        *subKeys = info->subKeyCount;
    if (values != nullptr)
        *values = info->valueCount;
    // A key that exists but holds nothing gives 0 as well, so 0 does not prove that the key is
    // missing.
    return info->subKeyCount != 0 || info->valueCount != 0 ? 1 : 0;
}

int CRegistryMain::EnumKey(const std::string& keyPath, size_t index, std::string* name) const
{
    // The list is fetched again for each index, so adding or deleting keys between calls can
    // change which key an index names.
    const auto keys = KeyStore(m_root).SubKeys(keyPath);
    if (name == nullptr || !keys || index >= keys->size())
        return 0;
    *name = (*keys)[index];
    return 1;
}

int CRegistryMain::EnumValue(const std::string& keyPath, size_t index, std::string* name, std::string* data) const
{
    const auto values = KeyStore(m_root).Values(keyPath);
    if (name == nullptr || data == nullptr || !values || index >= values->size())
        return 0;
    const auto& [valueName, value] = (*values)[index];
    *name = valueName;
    // Stored text has no terminating zero, so the length is bounded by the data size. The type is
    // not checked: the bytes of a number are read as characters too.
    const auto* bytes = reinterpret_cast<const char*>(value.data.data());
    *data = std::string(bytes, strnlen(bytes, value.data.size()));
    return 1;
}

int CRegistryMain::Delete(const std::string& keyPath, const char* valueName)
{
    KeyStore store(m_root);
    // Only a null pointer selects the whole key; an empty name still goes to DeleteValue.
    if (valueName != nullptr)
        return store.DeleteValue(keyPath, valueName) ? 1 : 0;
    return store.DeleteKey(keyPath) ? 1 : 0;
}

int CRegistryMain::Walk(const std::string& keyPath, int flags)
{
    // The depth is a member shared by the whole recursion. A callback must therefore not start
    // another Walk on the same object, as that would reset the count of the walk still running.
    m_walkDepth = 0;
    return VisitKey(keyPath, flags);
}

int CRegistryMain::VisitKey(const std::string& keyPath, int flags)
{
    KeyStore store(m_root);
    // Both listings are taken before the first callback, so a key that a callback deletes can
    // still turn up in the loop below.
    const auto values = store.Values(keyPath);
    const auto subKeys = store.SubKeys(keyPath);
    if (!values || !subKeys)
        return 0;
    if ((flags & kWalkValues) != 0)
        for (const auto& [name, value] : *values)
            if (OnWalkValue(keyPath, name, FromStore(value), m_walkDepth) == 0)
                return 0;
    for (const std::string& name : *subKeys) {
        // Children of the root get no leading backslash: "" and "A" give "A", then "A" and "B"
        // give "A\B".
        const std::string child = keyPath.empty() ? name : keyPath + "\\" + name;
        if ((flags & kWalkKeys) != 0 && OnWalkKey(name, m_walkDepth) == 0)
            return 0;
        // Without this test VisitKey would return 0 for a vanished key and end the whole walk.
        if (!store.KeyExists(child))
            continue; // gone since the listing
        // The values and sub-key names of the starting key are reported at depth 0, the contents
        // of its sub-keys at depth 1. The depth is lowered before the result is tested, so it
        // stays balanced when a callback stops the walk.
        ++m_walkDepth;
        const int completed = VisitKey(child, flags);
        --m_walkDepth;
        if (completed == 0)
            return 0;
    }
    return 1;
}

int CRegistryMain::Connect(const char* machineName, Root root)
{
    if (machineName != nullptr && machineName[0] != '\0')
        return 0;
    m_root = root;
    return 1;
}

CRegistryMain::Root CRegistryMain::SetRootKey(Root root)
{
    const Root previous = m_root;
    m_root = root;
    return previous;
}

int CRegistryMain::OnWalkValue(const std::string&, const std::string&, const CRegistryValue&, uint16_t)
{
    // The default stops the walk at the first value, so a subclass that passes kWalkValues must
    // override this; the same holds for OnWalkKey and kWalkKeys.
    return 0;
}

int CRegistryMain::OnWalkKey(const std::string&, uint16_t)
{
    return 0;
}
