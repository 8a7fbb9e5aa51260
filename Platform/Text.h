#pragma once
// Text is UTF-8 inside. Outside text (files, recordings, ini files written
// on Windows) comes in Windows code pages; this converts at the edge over
// glibc iconv. Also the case rules of Windows names, and UTF-16 / wchar_t.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform::text {

inline constexpr unsigned kAcp = 0; // CP_ACP: AnsiCodePage()
inline constexpr unsigned kUtf8 = 65001; // CP_UTF8
inline constexpr unsigned kUtf16Le = 1200;

// The iconv name of a Windows code page: 874, 932, 936, 949, 950, 1250..1258,
// 437, 850, 866, 1200, 65001, ... Empty for unknown pages.
std::string IconvName(unsigned codePage);

// The ANSI code page of a Windows language id (LANGID), e.g. 0x0412 (1042,
// Korean) -> 949, 0x0411 -> 932, 0x0804 -> 936, 0x0404 -> 950, 0x0419 ->
// 1251, 0x0409 -> 1252. Unknown languages: 1252.
unsigned AnsiCodePageOfLanguage(uint16_t langId);

// The process's ANSI code page (CP_ACP): set by SetAnsiCodePage, else from
// the language of LC_ALL / LC_CTYPE / LANG (ko -> 949, ja -> 932, zh_CN ->
// 936, zh_TW / zh_HK -> 950, ru -> 1251, ...), else 1252.
unsigned AnsiCodePage();
void SetAnsiCodePage(unsigned codePage); // 0 = back to the default

// MultiByteToWideChar into UTF-8: bytes of `codePage` to UTF-8. Invalid or
// incomplete sequences become U+FFFD (ToUtf8) or fail (ToUtf8Strict). Code
// page 1252 maps its five undefined bytes (0x81 0x8D 0x8F 0x90 0x9D) to the
// same-numbered C1 controls, as Windows does, so any byte string round-trips.
std::string ToUtf8(std::string_view bytes, unsigned codePage);
std::optional<std::string> ToUtf8Strict(std::string_view bytes, unsigned codePage);

// WideCharToMultiByte from UTF-8: characters the page lacks become '?'
// (FromUtf8) or fail (FromUtf8Strict); invalid UTF-8 likewise.
std::string FromUtf8(std::string_view utf8, unsigned codePage);
std::optional<std::string> FromUtf8Strict(std::string_view utf8, unsigned codePage);

// UTF-16 and wchar_t (UTF-32 on Linux). Invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
bool IsValidUtf8(std::string_view bytes);

// Windows name rules (file names, keys, sections), ASCII case folding.
constexpr char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool LessNoCase(std::string_view a, std::string_view b); // by upper-cased bytes
std::string_view Trim(std::string_view text); // blanks, tabs, CR, LF

// The lines of `text`, split at LF and without it (a CR before it stays); a
// final LF starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text);
// The value of a hex digit of either case; -1 for any other character.
int HexDigitValue(char c);

} // namespace qarn::platform::text
