/*
 * Makes and checks the stored forms of the viewer password. HashPassword draws a salt, derives the
 * hash and writes both with the iteration count into one string; StoredPasswordMatches reads them
 * back and derives again from the typed text. Values without the hash prefix go through the older
 * base64 coding instead, which compares code-page bytes. ClipPassword cuts text to the byte limit
 * in that same code page.
 */
#include "Viewer/shell/core/PasswordHash.h"

#include "Platform/Text.h"
#include "Viewer/common/Encryption.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <vector>

namespace qarn::shell {
namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
// Bounds the work a stored value can demand, because its iteration count is run as read.
constexpr int kMaxIterations = 10000000;
constexpr size_t kHashBytes = 32;

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a plain char above 127 could be negative and index before the
    // table. Byte 0xAF gives 10 and 15, so "af".
    for (const unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<std::string> FromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = platform::text::HexDigitValue(text[i]);
        const int low = platform::text::HexDigitValue(text[i + 1]);
        // One bad digit voids the whole text, so no partly decoded salt or hash is ever compared.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::optional<std::string> Derive(std::string_view password, int iterations, std::string_view salt)
{
    std::array<unsigned char, kHashBytes> hash{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(hash.data()), hash.size());
}

bool SameBytes(std::string_view a, std::string_view b)
{
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. It does not stop at the first difference, so its time does not tell how many bytes
    // agreed.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

struct HashedValue {
    int iterations = 0;
    std::string salt;
    std::string hash;
};

// Splits the text after the prefix at its first two '$' into count, salt and hash. A further '$'
// lands in the hash part, where FromHex refuses it.
std::optional<HashedValue> ParseHashed(std::string_view stored)
{
    if (!stored.starts_with(kPrefix))
        return std::nullopt;
    stored.remove_prefix(kPrefix.size());
    const size_t first = stored.find('$');
    // Carries npos on when the first '$' is absent, so the single test below covers both.
    const size_t second = first == std::string_view::npos ? first : stored.find('$', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    HashedValue value;
    const std::string_view count = stored.substr(0, first);
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), value.iterations);
    auto salt = FromHex(stored.substr(first + 1, second - first - 1));
    auto hash = FromHex(stored.substr(second + 1));
    // The count must be digits to its end and within 1 to kMaxIterations. The salt may have any
    // length but zero; the hash must be exactly 32 bytes, the length Derive produces.
    if (ec != std::errc() || end != count.data() + count.size() || value.iterations < 1 ||
        value.iterations > kMaxIterations || !salt || salt->empty() || !hash || hash->size() != kHashBytes)
        return std::nullopt;
    value.salt = std::move(*salt);
    value.hash = std::move(*hash);
    return value;
}

} // namespace

// The iteration count and salt are written beside the hash, so a later change of the default count
// leaves stored passwords checkable. Empty when the derivation fails.
std::string HashPasswordWithSalt(std::string_view password, int iterations, std::string_view salt)
{
    const auto hash = Derive(password, iterations, salt);
    if (!hash)
        return {};
    return std::string(kPrefix) + std::to_string(iterations) + '$' + Hex(salt) + '$' + Hex(*hash);
}

std::string HashPassword(std::string_view password, int iterations)
{
    std::array<unsigned char, kPasswordSaltBytes> salt{};
    // Without random bytes there is no hash at all, rather than one with the zeroed salt.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return {};
    return HashPasswordWithSalt(password, iterations,
                                std::string_view(reinterpret_cast<const char*>(salt.data()), salt.size()));
}

bool IsHashedPassword(std::string_view stored)
{
    return stored.starts_with(kPrefix);
}

bool StoredPasswordMatches(std::string_view stored, std::string_view typedUtf8, unsigned codePage)
{
    // The prefix alone picks the scheme. A malformed hashed value ends here as no match and is
    // never tried as the older coding.
    if (IsHashedPassword(stored)) {
        const auto value = ParseHashed(stored);
        if (!value)
            return false;
        const auto hash = Derive(typedUtf8, value->iterations, value->salt);
        return hash && SameBytes(*hash, value->hash);
    }
    const auto decoded = DecodeLegacyPassword(stored);
    // The typed text is brought to code-page bytes because the decoded value holds those; text
    // that does not convert matches nothing.
    const auto typed = platform::text::FromUtf8Strict(typedUtf8, codePage);
    return decoded && typed && SameBytes(*decoded, *typed);
}

std::string EncodeLegacyPassword(std::string_view passwordUtf8, unsigned codePage)
{
    const std::string bytes = platform::text::FromUtf8(passwordUtf8, codePage);
    // Four characters for every three bytes begun, plus one: 147 bytes need 49 * 4 + 1 = 197.
    std::vector<char> text((bytes.size() + 2) / 3 * 4 + 1);
    int capacity = static_cast<int>(text.size());
    if (CEncryption::Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                  text.data(), &capacity) != 1)
        return {};
    // The call updates capacity to a count that includes one closing character, which is left out
    // here.
    return std::string(text.data(), static_cast<size_t>(capacity - 1));
}

std::optional<std::string> DecodeLegacyPassword(std::string_view stored)
{
    // The reverse sizing: 196 characters give 196 / 4 * 3 + 1 = 148 bytes, of which at most 147
    // are password.
    std::vector<uint8_t> bytes(stored.size() / 4 * 3 + 1);
    int capacity = static_cast<int>(bytes.size());
    if (CEncryption::Base64Decode(stored.data(), static_cast<int>(stored.size()), bytes.data(), &capacity) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(capacity - 1));
}

std::string ClipPassword(std::string_view utf8, unsigned codePage)
{
    if (utf8.size() <= kMaxPasswordBytes) // no code page needs more bytes than UTF-8
        return std::string(utf8);
    std::string clipped;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t next = at + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so next stops at the start of the
        // following one.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        std::string candidate = clipped + std::string(utf8.substr(at, next - at));
        // The limit applies to the converted length: 100 times "é" is 200 bytes in UTF-8 but 100
        // in code page 1252, so nothing is cut.
        if (platform::text::FromUtf8(candidate, codePage).size() > kMaxPasswordBytes)
            break;
        clipped = std::move(candidate);
        at = next;
    }
    return clipped;
}

} // namespace qarn::shell
