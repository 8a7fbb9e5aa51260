#pragma once
// The Windows profile (ini) functions on host paths (resolve Windows names
// with Volumes first; use Access::Write for the path you write).
//
// Rules, as Windows (and Wine) apply them:
//  - sections "[name]" and keys "key=value" match without regard to case;
//    names and values are trimmed of blanks; a value wholly enclosed in
//    matching single or double quotes loses them on reading;
//  - lines starting with ';' are comments; lines before the first section
//    belong to no section; a line without '=' is a key with an empty value;
//  - reads take the first matching section and key;
//  - writes keep the file's other lines, comments and line endings ("\r\n"
//    when the file uses them, else "\n"), the stored case of existing names,
//    append a new key after the last key of its section and a new section at
//    the end; leading blanks of a written value are dropped and the value is
//    cut at its first line break;
//  - every write is a read-modify-write under the file's lock and an atomic
//    replace (AtomicFile.h), so the three programs can share one ini file;
//  - a write into a folder that does not exist fails.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qarn::platform {

// GetPrivateProfileString. section == nullptr: every section name, each
// followed by '\0', the list ended by one more '\0'; key == nullptr: every
// key of the section likewise. Otherwise the value, or `def` (nullptr = "",
// trailing blanks trimmed) when the section or key is missing. The result is
// cut to fit `size` characters with its terminator: a value or default to
// size-1 characters (returns size-1); a list to size-2 characters followed by
// two '\0' (returns size-2). Returns the characters copied, without the
// terminator. size 0 or buffer nullptr: 0.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
    const std::filesystem::path& file);

// GetPrivateProfileInt: `def` when the key is missing or empty; else the
// value's leading integer (blanks skipped, optional sign, decimal or "0x"
// hex; no digits give 0), returned as unsigned ("-1" gives 0xFFFFFFFF).
uint32_t GetPrivateProfileInt(const char* section, const char* key, int def, const std::filesystem::path& file);

// WritePrivateProfileString: value == nullptr deletes the key; key ==
// nullptr deletes the section; all three nullptr flushes (nothing to do:
// true). False when the file cannot be written.
bool WritePrivateProfileString(
    const char* section, const char* key, const char* value, const std::filesystem::path& file);

// The same in C++ terms.
namespace profile {

// The value as GetPrivateProfileString gives it, empty optional when the
// section or key is missing. `capacity` > 0 cuts it to capacity-1 characters.
std::optional<std::string> Read(
    const std::filesystem::path& file, std::string_view section, std::string_view key, size_t capacity = 0);
// Read, or `def` (trailing blanks trimmed, same cut).
std::string ReadOr(const std::filesystem::path& file, std::string_view section, std::string_view key,
    std::string_view def, size_t capacity = 0);

std::vector<std::string> SectionNames(const std::filesystem::path& file);
std::vector<std::string> KeyNames(const std::filesystem::path& file, std::string_view section);
// key=value pairs of the section (values trimmed, quotes kept, as
// GetPrivateProfileSection).
std::vector<std::pair<std::string, std::string>> ReadSection(
    const std::filesystem::path& file, std::string_view section);

bool Write(const std::filesystem::path& file, std::string_view section, std::string_view key, std::string_view value);
bool DeleteKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
bool DeleteSection(const std::filesystem::path& file, std::string_view section);

// The parser and editor on text, for callers that hold ini text in memory
// (drives.ini, tests).
std::optional<std::string> ReadFromText(std::string_view text, std::string_view section, std::string_view key);
std::vector<std::string> SectionNamesFromText(std::string_view text);
std::vector<std::pair<std::string, std::string>> SectionFromText(std::string_view text, std::string_view section);
// Applies one WritePrivateProfileString (nullopt key = delete section,
// nullopt value = delete key) to `text`; returns the new text.
std::string EditText(std::string_view text, std::string_view section, std::optional<std::string_view> key,
    std::optional<std::string_view> value);

} // namespace profile
} // namespace qarn::platform
