/*
 * Converts text between UTF-8 and Windows code pages, UTF-16 and wchar_t, and supplies ASCII-only
 * case, trimming and line helpers. The code page functions all go through Decode or Encode, which
 * first resolve kAcp, handle UTF-8 by hand and leave other pages to Convert, a loop around iconv.
 * The callback given to Convert decides whether a bad sequence is replaced or fails the whole
 * call, which is the difference between the lenient and strict functions. State shared between
 * calls is the code page override, an atomic, and a converter cache that each thread has for
 * itself.
 */
#include "Platform/Text.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <memory>
#include <utility>

namespace qarn::platform::text {
namespace {

// Zero means no override, in which case AnsiCodePage works the page out from the environment.
std::atomic<unsigned> g_ansiCodePage { 0 };

// One converter per (from, to) and thread: iconv_t is not shareable.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(iconv_open(to.c_str(), from.c_str()))
    {
    }
    ~Converter()
    {
        if (Valid()) {
            iconv_close(m_cd);
        }
    }
    // The object owns its iconv handle, and a copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as the value -1, not as null, so a null test would not catch it.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Returns this thread's converter for the pair, opening it on first use, or null when iconv does
// not know one of the names. The cache owns the converter, so callers must not delete it.
Converter* ConverterFor(const std::string& to, const std::string& from)
{
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{ to, from }];
    // A failed open stays in the cache as an invalid Converter, so an unknown name costs one
    // iconv_open per thread rather than one per call.
    if (!slot) {
        slot = std::make_unique<Converter>(to, from);
    }
    if (!slot->Valid()) {
        return nullptr;
    }
    iconv(slot->Get(), nullptr, nullptr, nullptr, nullptr); // reset shift state
    return slot.get();
}

unsigned Resolve(unsigned codePage)
{
    return codePage == kAcp ? AnsiCodePage() : codePage;
}

// These are the byte values code page 1252 leaves undefined. Decode and Encode must use the same
// set, or such bytes would not survive a round trip.
bool IsCp1252Hole(unsigned char c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Writes one to four bytes by the size of cp. It does no checking, so callers must pass a valid
// character, with surrogates already replaced. For example U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at `i`; returns its length (0 when invalid).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    // The smallest value that needs this length. It lets the final check refuse overlong forms: C0
    // 80 decodes to 0, which is below 0x80.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a character cut off at the end is invalid
    // instead of reading past the view.
    if (i + len > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Besides overlong forms this refuses values above U+10FFFF and the surrogate range, which
    // UTF-8 may not encode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

// Calls `emit` with each character of `utf8`; each byte that starts no valid
// character gives U+FFFD.
template <typename Emit> void ForEachCharacter(std::string_view utf8, Emit emit)
{
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t n = DecodeUtf8(utf8, i, c);
        if (n == 0) {
            // Moving on by a single byte lets decoding pick up at the next good character: E2 82
            // 41 gives U+FFFD twice and then 'A'.
            c = 0xFFFD;
            n = 1;
        }
        i += n;
        emit(c);
    }
}

// Converts `in` from the iconv code set `from` to `to`; on an invalid
// sequence calls `onError(out, position)`, which appends a replacement and
// returns how many input bytes to skip (0 = give up). No result when a code
// set is unknown or `onError` gives up.
template <typename OnError>
std::optional<std::string> Convert(const std::string& to, const std::string& from, std::string_view in,
                                   size_t expectedSize, OnError onError)
{
    // IconvName returns an empty name for a page it does not know, and that ends here as no
    // result, even for empty input.
    Converter* conv = to.empty() || from.empty() ? nullptr : ConverterFor(to, from);
    if (!conv) {
        return std::nullopt;
    }
    const iconv_t cd = conv->Get();
    std::string out;
    // Only a hint to save reallocations; the output may grow beyond it.
    out.reserve(expectedSize);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the error is looked at, because iconv may have converted a good part of
        // the input before it stopped.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // The buffer was full, which is no fault in the input. src and srcLeft already point
            // at the rest, so the loop simply goes on with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (incomplete at the end)
            const size_t skip = onError(out, in.size() - srcLeft);
            if (skip == 0) {
                return std::nullopt;
            }
            // Keeps a skip longer than the remaining input from wrapping srcLeft, which is
            // unsigned.
            const size_t n = std::min(skip, srcLeft);
            src += n;
            srcLeft -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Flush any shift state.
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return out;
}

// Turns code page bytes into UTF-8. Valid UTF-8 input is copied unchanged; otherwise strict fails
// and lenient puts U+FFFD for each bad byte. For other pages the callback does the same job at the
// position where iconv stopped.
std::optional<std::string> Decode(std::string_view bytes, unsigned codePage, bool strict)
{
    const unsigned cp = Resolve(codePage);
    if (cp == kUtf8) {
        if (IsValidUtf8(bytes)) {
            return std::string(bytes);
        }
        if (strict) {
            return std::nullopt;
        }
        std::string out;
        ForEachCharacter(bytes, [&](char32_t c) { AppendUtf8(out, c); });
        return out;
    }
    return Convert("UTF-8", IconvName(cp), bytes, bytes.size() * 3 / 2, [&](std::string& out, size_t pos) -> size_t {
        const auto c = static_cast<unsigned char>(bytes[pos]);
        // Tested before strict, so these five bytes also pass in strict mode: 0x81 becomes U+0081,
        // written as C2 81.
        if (cp == 1252 && IsCp1252Hole(c)) {
            AppendUtf8(out, c);
            return 1;
        }
        if (strict) {
            return 0;
        }
        AppendUtf8(out, 0xFFFD);
        return 1;
    });
}

// The reverse of Decode. The callback runs both for invalid UTF-8 and for a valid character that
// the target page lacks, and it tells them apart by decoding again at the position where iconv
// stopped.
std::optional<std::string> Encode(std::string_view utf8, unsigned codePage, bool strict)
{
    const unsigned cp = Resolve(codePage);
    if (cp == kUtf8) {
        if (IsValidUtf8(utf8)) {
            return std::string(utf8);
        }
        if (strict) {
            return std::nullopt;
        }
        // Decoding UTF-8 as UTF-8 in lenient mode is the repair step: it swaps the bad bytes for
        // U+FFFD.
        return Decode(utf8, kUtf8, false);
    }
    return Convert(IconvName(cp), "UTF-8", utf8, utf8.size(), [&](std::string& out, size_t pos) -> size_t {
        char32_t c = 0;
        size_t n = DecodeUtf8(utf8, pos, c);
        // The c < 0x100 test has to come before the cast, which keeps only the low byte; without
        // it U+0181 would pass for 0x81.
        if (n != 0 && cp == 1252 && c < 0x100 && IsCp1252Hole(static_cast<unsigned char>(c))) {
            out += static_cast<char>(c);
            return n;
        }
        if (strict) {
            return 0;
        }
        if (cp == kUtf16Le) {
            // U+FFFD in little-endian order. The length is passed explicitly, and two bytes keep
            // the output in whole UTF-16 units.
            out.append("\xFD\xFF", 2);
        } else {
            out += '?';
        }
        // Skips the whole character, so a three-byte character missing from the page gives one '?'
        // and not three.
        return n == 0 ? 1 : n;
    });
}

// Picks a page by the start of the lower-cased locale name, so the part after the dot has no
// effect: "ko_KR.UTF-8" gives 949. Names that match nothing get 1252.
unsigned CodePageOfLocaleName(std::string_view name)
{
    // "ko_KR.UTF-8" -> language "ko", territory "KR"
    const std::string lower = LowerAscii(name);
    auto starts = [&](std::string_view p) { return lower.rfind(p, 0) == 0; };
    if (starts("ko"))
        return 949;
    if (starts("ja"))
        return 932;
    // Must stay ahead of the plain "zh" test, which would otherwise send these territories to 936.
    if (starts("zh_tw") || starts("zh_hk") || starts("zh_mo"))
        return 950;
    if (starts("zh"))
        return 936;
    if (starts("th"))
        return 874;
    if (starts("vi"))
        return 1258;
    for (const char* l : { "ru", "uk", "be", "bg", "mk", "sr", "kk", "ky", "mn", "tt" }) {
        if (starts(l))
            return 1251;
    }
    for (const char* l : { "cs", "hu", "pl", "ro", "hr", "sk", "sl", "sq", "bs" }) {
        if (starts(l))
            return 1250;
    }
    if (starts("el"))
        return 1253;
    if (starts("tr") || starts("az"))
        return 1254;
    if (starts("he") || starts("iw"))
        return 1255;
    if (starts("ar") || starts("fa") || starts("ur"))
        return 1256;
    if (starts("et") || starts("lv") || starts("lt"))
        return 1257;
    return 1252;
}

} // namespace

// Expects a real page number: kAcp is not resolved here and gives the empty name, so callers run
// Resolve first.
std::string IconvName(unsigned codePage)
{
    switch (codePage) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 28591:
        return "ISO-8859-1";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 437 || codePage == 850 || codePage == 852
        || codePage == 855 || codePage == 857 || codePage == 860 || codePage == 861 || codePage == 862
        || codePage == 863 || codePage == 864 || codePage == 865 || codePage == 866 || codePage == 869) {
        return "CP" + std::to_string(codePage);
    }
    if (codePage >= 28592 && codePage <= 28605) {
        // The pages run in step with the ISO parts: 28592 gives ISO-8859-2 and 28605 gives
        // ISO-8859-15.
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    return {};
}

unsigned AnsiCodePageOfLanguage(uint16_t langId)
{
    // A language id holds the primary language in its low 10 bits and the sublanguage above them:
    // 0x0C04 splits into 0x04 and 3, which gives 950.
    const unsigned primary = langId & 0x3FF;
    const unsigned sub = langId >> 10;
    switch (primary) {
    case 0x12:
        return 949; // Korean
    case 0x11:
        return 932; // Japanese
    case 0x04: // Chinese: 0x0404 TW, 0x0C04 HK, 0x1404 MO -> 950; 0x0804 CN, 0x1004 SG -> 936
        return (sub == 1 || sub == 3 || sub == 5) ? 950 : 936;
    case 0x1E:
        return 874; // Thai
    case 0x2A:
        return 1258; // Vietnamese
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x24:
    case 0x1C:
        return 1250; // Czech, Hungarian, Polish, Romanian, Slovak, Slovenian, Albanian
    case 0x1A: // Croatian 0x041A / Serbian Latin 0x081A -> 1250; Serbian Cyrillic 0x0C1A, Bosnian Cyrillic -> 1251
        return (sub == 3 || sub == 7) ? 1251 : 1250;
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x02:
    case 0x2F:
    case 0x3F:
    case 0x40:
    case 0x44:
    case 0x50:
        return 1251; // Russian, Ukrainian, Belarusian, Bulgarian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian
    case 0x08:
        return 1253; // Greek
    case 0x1F:
        return 1254; // Turkish
    case 0x2C:
        return sub == 2 ? 1251 : 1254; // Azeri Cyrillic / Latin
    case 0x43:
        return sub == 2 ? 1251 : 1254; // Uzbek Cyrillic / Latin
    case 0x0D:
        return 1255; // Hebrew
    case 0x01:
    case 0x29:
    case 0x20:
        return 1256; // Arabic, Farsi, Urdu
    case 0x25:
    case 0x26:
    case 0x27:
        return 1257; // Estonian, Latvian, Lithuanian
    default:
        return 1252;
    }
}

// Uses the override if one is set; otherwise the first non-empty variable decides alone, and later
// ones are not consulted. The result is worked out on every call and not stored, so a changed
// environment shows at once.
unsigned AnsiCodePage()
{
    const unsigned set = g_ansiCodePage.load();
    if (set != 0) {
        return set;
    }
    for (const char* var : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        const char* value = std::getenv(var);
        if (value && *value) {
            const std::string_view v(value);
            // These locales name no language, so they get the default page. "C.UTF-8" is caught by
            // its "C." prefix.
            if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) {
                return 1252;
            }
            return CodePageOfLocaleName(v);
        }
    }
    return 1252;
}

void SetAnsiCodePage(unsigned codePage)
{
    g_ansiCodePage.store(codePage);
}

// An unknown code page gives an empty string, the same as empty input. A caller that must tell the
// two apart needs ToUtf8Strict, which returns no value.
std::string ToUtf8(std::string_view bytes, unsigned codePage)
{
    auto r = Decode(bytes, codePage, false);
    return r ? std::move(*r) : std::string();
}

std::optional<std::string> ToUtf8Strict(std::string_view bytes, unsigned codePage)
{
    return Decode(bytes, codePage, true);
}

// As with ToUtf8, an unknown page yields an empty string here, while FromUtf8Strict reports it as
// no value.
std::string FromUtf8(std::string_view utf8, unsigned codePage)
{
    auto r = Encode(utf8, codePage, false);
    return r ? std::move(*r) : std::string();
}

std::optional<std::string> FromUtf8Strict(std::string_view utf8, unsigned codePage)
{
    return Encode(utf8, codePage, true);
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    ForEachCharacter(utf8, [&](char32_t c) {
        if (c >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
            // upper bits 0x3D give D83D and its low ten bits 0x200 give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // Only a high surrogate directly followed by a low one is joined. The length test keeps a
        // high surrogate at the end of the text from reading beyond it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    // One wchar_t per character, with no surrogate pairs, which relies on wchar_t being 32 bits
    // wide.
    ForEachCharacter(utf8, [&](char32_t c) { out += static_cast<wchar_t>(c); });
    return out;
}

std::string WideToUtf8(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        auto c = static_cast<char32_t>(w);
        // A negative wchar_t turns into a huge char32_t and is caught by the upper bound as well.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        const size_t n = DecodeUtf8(bytes, i, c);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        // Calls the char overload from the header. Bytes from 0x80 up are left alone, so UTF-8
        // sequences stay intact whatever the locale.
        c = UpperAscii(c);
    }
    return out;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

namespace {
unsigned char UpperByte(char c)
{
    // Unsigned, so that LessNoCase sorts non-ASCII bytes after ASCII ones even where char is
    // signed.
    return static_cast<unsigned char>(UpperAscii(c));
}
} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(a[i]) != UpperByte(b[i])) {
            return false;
        }
    }
    return true;
}

// A strict ordering that agrees with EqualsNoCase: names equal but for ASCII case are neither less
// nor greater. Folding to upper case matters for characters between the two alphabets: '_' (0x5F)
// sorts after 'b', which counts as 'B' (0x42).
bool LessNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = UpperByte(a[i]);
        const auto y = UpperByte(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    // All shared bytes match, so the shorter name comes first: "ab" before "ABC".
    return a.size() < b.size();
}

// Returns a view into the caller's text, which must outlive it. Text made only of blanks gives an
// empty view.
std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The lines are views into `text` and must not outlive it. "a\n\nb\n" gives "a", "" and "b"; empty
// text gives no lines at all.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        // When no LF was left, end is the size, so start moves past it and the loop ends.
        start = end + 1;
    }
    return lines;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace qarn::platform::text
