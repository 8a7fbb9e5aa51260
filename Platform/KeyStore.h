#pragma once
// The registry in two human-readable text files:
//   $QARN_HOME/HKEY_CURRENT_USER.reg and $QARN_HOME/HKEY_LOCAL_MACHINE.reg.
// Keys are backslash paths ("Software\QarnTech\Qarn\Filter"), matched
// without regard to case and stored with the case they were created with;
// value names likewise ("" is the key's default value, written '@').
//
// File format (UTF-8), close to a regedit export:
//   ; Qarn key store: HKEY_CURRENT_USER
//   [Software\QarnTech\Qarn\Filter]
//   "ChangeVolume"="5"            string (\\ \" \n \r \t \xHH escapes)
//   "Count"=dword:0000000a        DWORD
//   "Blob"=hex:01,02,ff           binary
//   "Path"=str(2):"%TEMP%\\x"     other text types (2 expand string, 6 link)
//   "List"=hex(7):61,00,00        any other type, raw bytes
// Every key has its own header line, empty keys included.
//
// Every change is a read-modify-write under the file's lock (UpdateFile of
// AtomicFile.h): the file is re-read under the lock, so concurrent processes
// never lose each other's values, and a write killed halfway leaves the
// previous file whole. Reads take no lock (the file is only ever replaced
// by rename). Unparseable lines are skipped on reading and dropped by the
// next write. No exceptions; failures are false / empty.
//
// HKEY_LOCAL_MACHINE answers "HARDWARE\DESCRIPTION\System\CentralProcessor\<n>"
// from /proc/cpuinfo: "~MHz" (DWORD), "ProcessorNameString",
// "VendorIdentifier", "Identifier" (strings). Those keys and the keys above
// them are read-only: setting or deleting a value there, or deleting one of
// them, fails.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qarn::platform {

enum class Hive { CurrentUser, LocalMachine };

// Registry type codes.
enum class ValueType : uint32_t {
    None = 0,
    String = 1, // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3, // REG_BINARY
    Dword = 4, // REG_DWORD (little-endian)
    DwordBigEndian = 5,
    Link = 6,
    MultiString = 7,
    Qword = 11,
};

struct Value {
    ValueType type = ValueType::None;
    // Text types (1, 2, 6): the UTF-8 text, no terminating zero.
    // Dword: 4 bytes little-endian. MultiString: each string followed by a
    // zero byte, then one more zero. Others: the bytes as stored.
    std::vector<uint8_t> data;

    static Value FromString(std::string_view text, ValueType type = ValueType::String);
    static Value FromDword(uint32_t number);
    static Value FromBinary(const void* bytes, size_t size);

    // Text of types 1, 2, 6 (no expansion).
    std::optional<std::string> AsString() const;
    // The first four bytes of types 4 and 5, in the machine's order (as the
    // system reads both).
    std::optional<uint32_t> AsDword() const;
    bool operator==(const Value&) const = default;
};

struct KeyInfo {
    size_t subKeyCount = 0;
    size_t valueCount = 0;
};

class KeyStore {
public:
    // The store of `hive` in its default file.
    explicit KeyStore(Hive hive);
    // A store in any file (tests).
    KeyStore(Hive hive, std::filesystem::path file);

    // $QARN_HOME/HKEY_CURRENT_USER.reg or HKEY_LOCAL_MACHINE.reg.
    static std::filesystem::path DefaultFile(Hive hive);

    Hive GetHive() const { return m_hive; }
    const std::filesystem::path& File() const { return m_file; }

    // Creates the key and every missing key on its path ($QARN_HOME is
    // created when missing). True when it exists afterwards.
    bool CreateKey(std::string_view keyPath);
    bool KeyExists(std::string_view keyPath) const;

    // Empty when the key or the value does not exist.
    std::optional<Value> GetValue(std::string_view keyPath, std::string_view name) const;
    std::optional<std::string> GetString(std::string_view keyPath, std::string_view name) const; // types 1, 2, 6
    std::optional<uint32_t> GetDword(std::string_view keyPath, std::string_view name) const; // types 4, 5

    // Creates the key path as needed; replaces a value of any type.
    bool SetValue(std::string_view keyPath, std::string_view name, const Value& value);
    bool SetString(std::string_view keyPath, std::string_view name, std::string_view text);
    bool SetDword(std::string_view keyPath, std::string_view name, uint32_t number);
    bool SetBinary(std::string_view keyPath, std::string_view name, const void* bytes, size_t size);

    // False when the value / key did not exist. DeleteKey is recursive; the
    // empty path (the hive's root) cannot be deleted.
    bool DeleteValue(std::string_view keyPath, std::string_view name);
    bool DeleteKey(std::string_view keyPath);

    // Names in stored case and stored order; empty optional when the key
    // does not exist.
    std::optional<std::vector<std::string>> SubKeys(std::string_view keyPath) const;
    std::optional<std::vector<std::pair<std::string, Value>>> Values(std::string_view keyPath) const;
    std::optional<KeyInfo> QueryKey(std::string_view keyPath) const;

private:
    Hive m_hive;
    std::filesystem::path m_file;
};

// The synthetic machine values (seam for tests: the cpuinfo file to read,
// default /proc/cpuinfo; empty = back to the default).
void SetCpuInfoPath(const std::filesystem::path& path);

} // namespace qarn::platform
