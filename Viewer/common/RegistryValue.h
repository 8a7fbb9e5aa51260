#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One registry value in memory: its type code and its data block. Text types
// hold their text with the terminating zero; string lists (type 7) hold each
// string with its zero and one more zero at the end.
class CRegistryValue {
public:
    enum Type : uint32_t {
        kNone = 0,
        kString = 1,
        kExpandString = 2,
        kBinary = 3,
        kDword = 4,
        kDwordBigEndian = 5,
        kLink = 6,
        kMultiString = 7,
        kResourceList = 8,
        kFullResourceDescriptor = 9,
    };

    CRegistryValue() = default;
    explicit CRegistryValue(uint32_t number) { SetDword(number); }
    explicit CRegistryValue(const std::string& text, bool expand = false) { SetString(text, expand); }

    // Frees the old block and takes a zeroed one of exactly `size` bytes.
    void Allocate(size_t size) { m_data.assign(size, 0); }
    void Free() { m_data.clear(); }

    size_t Size() const { return m_data.size(); }
    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint8_t* Data() { return m_data.data(); }
    const uint8_t* Data() const { return m_data.data(); }

    // Getters succeed (1) only for matching types; otherwise 0, out unchanged.
    int GetDword(uint32_t& number) const;                  // types 4, 5: the first four bytes
    int GetString(std::string& text) const;                // types 1, 2, 6
    const char* GetStringPointer() const;                  // types 1, 2, 6, 7; else nullptr
    int GetStringList(std::vector<std::string>& list) const; // type 7: replaces the list
    int GetBytes(void* bytes, size_t size) const;          // types 3, 8, 9, size equal to the stored size

    void SetDword(uint32_t number);
    void SetString(const std::string& text, bool expand = false);
    void SetBytes(const void* bytes, size_t size);
    void SetStringList(const char* const* texts, int count);
    void SetStringList(const std::vector<std::string>& list);

private:
    bool IsText() const { return m_type == kString || m_type == kExpandString || m_type == kLink; }

    uint32_t m_type = kNone;
    std::vector<uint8_t> m_data;
};
