#pragma once

#include "Platform/KeyStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::clarifex {

// The key under which Clarifex keeps its filter settings; the contrast
// settings are read through the same key spelled without the final
// backslash.
inline constexpr char kSettingsKey[] = "Software\\QarnTech\\Qarn\\Clarifex\\";
inline constexpr char kSettingsKeyNoSlash[] = "Software\\QarnTech\\Qarn\\Clarifex";

// A thin owner of one open key of the key store with 32-bit reads and
// writes. Failures are values: a read that fails leaves the caller's value
// as it was, a write that fails does so in silence.
class CwETCRegistryObject {
public:
    CwETCRegistryObject() = default;
    virtual ~CwETCRegistryObject() { CloseKey(); }
    CwETCRegistryObject(const CwETCRegistryObject&) = delete;
    CwETCRegistryObject& operator=(const CwETCRegistryObject&) = delete;

    // Closes any open key first. With `create`: 1 when the key was created,
    // 2 when it existed; without: 2 when it exists. 0 when it cannot be
    // opened (the object stays closed).
    int OpenKey(platform::Hive root, std::string_view path, bool create);

    // Reads the value's bytes, whatever its type, over the low bytes of
    // *value when they are at most 4 (a text counts its terminating zero);
    // false when the key is closed, the value missing or longer.
    bool GetDword(std::string_view name, std::uint32_t* value) const;
    bool SetDword(std::string_view name, std::uint32_t value);
    int CloseKey();

    bool IsOpen() const { return m_key.has_value(); }

private:
    struct OpenedKey {
        platform::KeyStore store;
        std::string path;
    };
    std::optional<OpenedKey> m_key;
};

// The bytes Windows would report for a stored value: texts with their zero.
std::size_t WindowsValueSize(const platform::Value& value);

} // namespace qarn::clarifex
