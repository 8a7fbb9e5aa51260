#pragma once
// Whether a protected recording may be exported: the typed passwords are
// compared, by their CRC-32, with the values stored in the file property,
// and for scrambled recordings the first 128 payload bytes are test-
// decrypted with a key made from the password and must begin with a known
// stream start. Passwords accepted for one file are tried first on the next
// file of the same export.

#include "Platform/Prompter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qarn::exporting {

// What the check reads of a recording.
struct RecordingProtection {
    uint8_t version = 0;
    uint8_t flags = 0;
    uint32_t keyValue = 0;
    uint32_t firstDigest = 0;
    uint32_t secondDigest = 0;
    std::array<uint8_t, 16> iv{};
    std::array<uint8_t, 128> payload{}; // the first packet's first payload bytes (protected files only)

    bool IsProtected() const;
};

// Reads `count` bytes at `offset`; the number read.
using ReadAt = std::function<int(uint64_t offset, void* buffer, int count)>;

// The file property and, for a protected file, the first packet's payload;
// nothing when the file is unreadable or malformed (bad tags, a record
// shorter than its head, a packet or payload cut short).
std::optional<RecordingProtection> ReadRecordingProtection(const ReadAt& read, uint64_t fileLength);

// Passwords accepted so far in one export.
struct AcceptedPasswords {
    std::string first;
    std::string second;
};

// Tests a password pair. `secondStream` receives the permission of the
// recording's second stream where the rule sets it.
bool PasswordsFit(const RecordingProtection& p, const std::string& first, const std::string& second,
                  bool* secondStream);

// The known starts of a stream after decryption: 00 00 01 B3 or 00 00 01 B8,
// two words 0x1F0B0000, or "4HKH".
bool IsKnownStreamStart(const uint8_t* bytes);

// The whole check of one file: unprotected files pass; otherwise the
// accepted passwords, then up to three questions (mode 1, then 2). True
// when the file may be exported.
bool CheckRecordingPassword(const std::string& path, AcceptedPasswords& accepted, platform::Prompter& prompter,
                            bool* secondStream);

} // namespace qarn::exporting
