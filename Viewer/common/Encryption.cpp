/*
 * Computes CRC-32 through zlib and converts bytes to and from base64 text in buffers the caller
 * owns. Both conversions work out the full output size and compare it with the caller's capacity
 * before they write, so a refused call leaves the buffer and the capacity untouched. Base64Value
 * supplies the decoder's symbol values, and GroupByteCount serves both its size check and its
 * output loop, which keeps the two in step.
 */
#include "Viewer/common/Encryption.h"

#include <cstring>
#include <zlib.h>

uint32_t CEncryption::Crc32(const void* bytes, int length)
{
    if (length <= 0 || bytes == nullptr)
        return 0;
    return static_cast<uint32_t>(
        crc32(0L, static_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}

int CEncryption::Base64Encode(const uint8_t* bytes, int length, char* text, int* capacity)
{
    if (capacity == nullptr || text == nullptr || length < 0 || (length > 0 && bytes == nullptr))
        return 0;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 symbols. The wider type keeps
    // lengths near the int maximum from overflowing.
    const long long textLength = (static_cast<long long>(length) + 2) / 3 * 4;
    if (textLength > kBase64Limit || textLength + 1 > *capacity)
        return 0;

    char* out = text;
    for (int i = 0; i < length; i += 3) {
        const int left = length - i;
        const uint8_t b0 = bytes[i];
        // Bytes past the end count as zero: the single byte 77 gives values 19 and 16, so "TQ==".
        const uint8_t b1 = left > 1 ? bytes[i + 1] : 0;
        const uint8_t b2 = left > 2 ? bytes[i + 2] : 0;
        *out++ = kBase64Alphabet[b0 >> 2];
        *out++ = kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = left > 1 ? kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        *out++ = left > 2 ? kBase64Alphabet[b2 & 63] : '=';
    }
    *out = '\0';
    *capacity = static_cast<int>(textLength + 1);
    return 1;
}

int CEncryption::Base64Value(char symbol)
{
    if (symbol == '=')
        return -1;
    // strchr also matches the terminating zero, which would otherwise come back as value 64.
    if (symbol == '\0')
        return -2;
    const char* found = std::strchr(kBase64Alphabet, symbol);
    return found != nullptr ? static_cast<int>(found - kBase64Alphabet) : -2;
}

namespace {

// Bytes that one group of four symbols decodes to: '=' third gives one,
// '=' fourth gives two, anything else three.
int GroupByteCount(const char* group)
{
    // A '=' in third place decides alone; the fourth symbol is then ignored.
    if (group[2] == '=')
        return 1;
    return group[3] == '=' ? 2 : 3;
}

} // namespace

int CEncryption::Base64Decode(const char* text, int length, uint8_t* bytes, int* capacity)
{
    if (capacity == nullptr || bytes == nullptr || length < 0 || length % 4 != 0
        || (length > 0 && text == nullptr))
        return 0;

    long long byteCount = 0;
    for (int i = 0; i < length; i += 4)
        byteCount += GroupByteCount(text + i);
    if (byteCount > kBase64Limit || byteCount + 1 > *capacity)
        return 0;

    // Symbols outside the alphabet take part with their value -2, as stored
    // passwords have always been decoded; shifts are done on unsigned values so
    // that the bytes come out modulo 256.
    uint8_t* out = bytes;
    for (int i = 0; i < length; i += 4) {
        const char* group = text + i;
        // "TWFu" has the values 19, 22, 5 and 46: 76 + 1 = 77, then 352 + 1 = 353, stored as 97,
        // then 320 + 46 = 366, stored as 110, which is "Man".
        const unsigned s0 = static_cast<unsigned>(Base64Value(group[0]));
        const unsigned s1 = static_cast<unsigned>(Base64Value(group[1]));
        const unsigned s2 = static_cast<unsigned>(Base64Value(group[2]));
        const unsigned s3 = static_cast<unsigned>(Base64Value(group[3]));
        const int count = GroupByteCount(group);
        *out++ = static_cast<uint8_t>((s0 << 2) + ((static_cast<int>(s1) >> 4) & 3));
        if (count > 1)
            *out++ = static_cast<uint8_t>((s1 << 4) + ((static_cast<int>(s2) >> 2) & 15));
        if (count > 2)
            *out++ = static_cast<uint8_t>((s2 << 6) + s3);
    }
    *out = 0;
    *capacity = static_cast<int>(byteCount + 1);
    return 1;
}
