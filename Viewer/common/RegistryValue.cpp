/*
 * Builds and interprets the data block of a registry value according to its type code. The setters
 * write type and block together, while SetType and Allocate change one without the other. The
 * getters therefore check the block's size or its zero as well as the type before copying anything
 * out.
 */
#include "Viewer/common/RegistryValue.h"

#include <cstring>

int CRegistryValue::GetDword(uint32_t& number) const
{
    if ((m_type != kDword && m_type != kDwordBigEndian) || m_data.size() < 4)
        return 0;
    // Copied because a byte block promises no alignment for a 32-bit read; the bytes are taken as
    // they lie for both types.
    std::memcpy(&number, m_data.data(), 4);
    return 1;
}

int CRegistryValue::GetString(std::string& text) const
{
    // IsText keeps string lists out, which GetStringPointer alone would accept.
    const char* pointer = IsText() ? GetStringPointer() : nullptr;
    if (pointer == nullptr)
        return 0;
    text = pointer;
    return 1;
}

const char* CRegistryValue::GetStringPointer() const
{
    // A block without its zero is never read past its end.
    if (!(IsText() || m_type == kMultiString) || std::memchr(m_data.data(), 0, m_data.size()) == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(m_data.data());
}

int CRegistryValue::GetStringList(std::vector<std::string>& list) const
{
    if (m_type != kMultiString)
        return 0;
    list.clear();
    size_t at = 0;
    // An empty string or the end of the block ends the list. "ab", 0, "c", 0, 0 is read at offsets
    // 0 and 3 and stops at 5; a last string without its zero is cut at the block's end.
    while (at < m_data.size() && m_data[at] != 0) {
        const auto* start = reinterpret_cast<const char*>(m_data.data() + at);
        const size_t length = strnlen(start, m_data.size() - at);
        list.emplace_back(start, length);
        at += length + 1;
    }
    return 1;
}

int CRegistryValue::GetBytes(void* bytes, size_t size) const
{
    if ((m_type != kBinary && m_type != kResourceList && m_type != kFullResourceDescriptor) || size != m_data.size())
        return 0;
    if (size > 0)
        std::memcpy(bytes, m_data.data(), size);
    return 1;
}

void CRegistryValue::SetDword(uint32_t number)
{
    m_type = kDword;
    m_data.resize(4);
    std::memcpy(m_data.data(), &number, 4);
}

void CRegistryValue::SetString(const std::string& text, bool expand)
{
    m_type = expand ? kExpandString : kString;
    m_data.assign(text.begin(), text.end());
    m_data.push_back(0);
}

void CRegistryValue::SetBytes(const void* bytes, size_t size)
{
    m_type = kBinary;
    const auto* start = static_cast<const uint8_t*>(bytes);
    m_data.assign(start, start + size);
}

void CRegistryValue::SetStringList(const char* const* texts, int count)
{
    std::vector<std::string> list;
    // The pointers must not be null; a count of 0 or less gives an empty list.
    for (int i = 0; i < count; ++i)
        list.emplace_back(texts[i]);
    SetStringList(list);
}

void CRegistryValue::SetStringList(const std::vector<std::string>& list)
{
    m_type = kMultiString;
    m_data.clear();
    for (const std::string& text : list) {
        m_data.insert(m_data.end(), text.begin(), text.end());
        m_data.push_back(0);
    }
    m_data.push_back(0);
    // An empty list is stored as two zeros, while "ab" and "c" take 3 + 2 + 1 = 6 bytes.
    if (list.empty())
        m_data.push_back(0);
}
