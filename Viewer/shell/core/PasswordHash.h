#pragma once
// How the viewer password is kept in "QarnPassWord": new values as a salted
// PBKDF2-SHA256 hash
//   $pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64 hex digits>
// older values (written by recorders and earlier installs) in the system's
// reversible base64, their bytes in the language's code page. Both are
// compared in constant time.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::shell {

inline constexpr int kPasswordIterations = 600000;
inline constexpr size_t kMaxPasswordBytes = 147; // what the stored base64 form held
inline constexpr size_t kPasswordSaltBytes = 16;

// The stored form of a new password (UTF-8), with a fresh random salt;
// empty when no random salt could be drawn.
std::string HashPassword(std::string_view password, int iterations = kPasswordIterations);
// The same with a given salt (kPasswordSaltBytes bytes).
std::string HashPasswordWithSalt(std::string_view password, int iterations, std::string_view salt);

bool IsHashedPassword(std::string_view stored);

// True when `typedUtf8` is the password of the stored value. A hashed value
// is compared as UTF-8; an old value as the bytes of `codePage`. A
// malformed hashed value (or one asking for more than 10,000,000
// iterations) matches nothing.
bool StoredPasswordMatches(std::string_view stored, std::string_view typedUtf8, unsigned codePage);

// The old coding: base64 of the password's bytes in `codePage`, and back.
std::string EncodeLegacyPassword(std::string_view passwordUtf8, unsigned codePage);
std::optional<std::string> DecodeLegacyPassword(std::string_view stored); // code-page bytes

// The longest start of `utf8` whose `codePage` form fits kMaxPasswordBytes,
// never cutting a character.
std::string ClipPassword(std::string_view utf8, unsigned codePage);

} // namespace qarn::shell
