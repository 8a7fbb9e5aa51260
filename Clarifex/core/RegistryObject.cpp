/*
 * Reads and writes 32-bit settings under one open key of the key store. OpenKey must succeed
 * before GetDword or SetDword can do anything, and both report false on a closed object.
 */
#include "Clarifex/core/RegistryObject.h"

#include <cstring>

namespace qarn::clarifex {

namespace {

bool IsText(platform::ValueType type)
{
    return type == platform::ValueType::String || type == platform::ValueType::ExpandString ||
           type == platform::ValueType::Link;
}

} // namespace

std::size_t WindowsValueSize(const platform::Value& value)
{
    // Stored text carries no terminating zero, so "12" has two bytes here and counts as three.
    return value.data.size() + (IsText(value.type) ? 1 : 0);
}

int CwETCRegistryObject::OpenKey(platform::Hive root, std::string_view path, bool create)
{
    CloseKey();
    platform::KeyStore store(root);
    // Existence is checked before creating, since that is what tells result 2 from result 1.
    const bool existed = store.KeyExists(path);
    if (!existed && (!create || !store.CreateKey(path)))
        return 0;
    m_key = OpenedKey{std::move(store), std::string(path)};
    return existed ? 2 : 1;
}

bool CwETCRegistryObject::GetDword(std::string_view name, std::uint32_t* value) const
{
    if (!m_key || !value)
        return false;
    const auto stored = m_key->store.GetValue(m_key->path, name);
    if (!stored || WindowsValueSize(*stored) > sizeof(std::uint32_t))
        return false;
    // The bytes land on the low end of the number, a text's zero included.
    unsigned char bytes[4];
    // Starting from the caller's number keeps the bytes a short value does not cover: 0x11223344
    // overlaid with the single binary byte 05 becomes 0x11223305.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(*value >> (8 * i));
    std::memcpy(bytes, stored->data.data(), stored->data.size());
    // The size check above counted this zero, so the index is at most 3.
    if (IsText(stored->type))
        bytes[stored->data.size()] = 0;
    *value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool CwETCRegistryObject::SetDword(std::string_view name, std::uint32_t value)
{
    return m_key && m_key->store.SetDword(m_key->path, name, value);
}

int CwETCRegistryObject::CloseKey()
{
    m_key.reset();
    return 1;
}

} // namespace qarn::clarifex
