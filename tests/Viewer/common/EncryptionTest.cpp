/*
 * Checks the CRC, Base64 encoder and decoder, and symbol lookup of CEncryption against fixed
 * values, random round trips and refused input. Both Base64 directions take the capacity through a
 * pointer. On success it comes back as the bytes written, closing zero included; the refused calls
 * that check it find it unchanged. Encode wraps the encoder for the tests that expect success and
 * checks this rule for them, while the failure tests call the encoder directly. Buffers are filled
 * with marker values beforehand, so that a stray or absent write shows.
 */
#include "Viewer/common/Encryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct CrcCase {
    const char* text;
    uint32_t crc;
};

TEST(EncryptionCrc32, KnownValues)
{
    const CrcCase cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const CrcCase& c : cases)
        EXPECT_EQ(CEncryption::Crc32(c.text, static_cast<int>(std::strlen(c.text))), c.crc) << c.text;
    // A negative length counts as no input and gives the same 0 as the empty text.
    EXPECT_EQ(CEncryption::Crc32("123", -5), 0u);
}

std::string Encode(const std::vector<uint8_t>& bytes)
{
    // Encoding takes four characters for each started group of three bytes, plus the zero. One
    // byte needs 5 and gets 10 here; no bytes need 1 and get 8.
    std::vector<char> text(bytes.size() * 2 + 8, '#');
    int capacity = static_cast<int>(text.size());
    EXPECT_EQ(CEncryption::Base64Encode(bytes.data(), static_cast<int>(bytes.size()), text.data(), &capacity), 1);
    EXPECT_EQ(capacity, static_cast<int>(std::strlen(text.data())) + 1);
    return text.data();
}

TEST(EncryptionBase64, PaddingFollowsTheLastGroup)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Many", "TWFueQ=="}};
    for (const auto& c : cases) {
        const std::string bytes = c.bytes;
        EXPECT_EQ(Encode({bytes.begin(), bytes.end()}), c.text);
    }
}

TEST(EncryptionBase64, EveryLengthRoundTripsWithATerminatingZero)
{
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(7);
    for (int length = 0; length <= 200; ++length) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        const std::string text = Encode(bytes);
        ASSERT_EQ(text.size() % 4, 0u);

        // One byte more than the data, filled with 0xAA, so the zero found at the end must have
        // been written by the decoder.
        std::vector<uint8_t> decoded(bytes.size() + 1, 0xAA);
        int capacity = static_cast<int>(decoded.size());
        ASSERT_EQ(CEncryption::Base64Decode(text.data(), static_cast<int>(text.size()), decoded.data(), &capacity), 1);
        EXPECT_EQ(capacity, length + 1);
        EXPECT_EQ(decoded.back(), 0);
        decoded.pop_back();
        EXPECT_EQ(decoded, bytes) << "length " << length;
    }
}

TEST(EncryptionBase64, TooSmallCapacityWritesNothing)
{
    const uint8_t bytes[] = {1, 2, 3};
    char text[4] = {'x', 'x', 'x', 'x'};
    int capacity = 4; // room for the text but not its zero
    EXPECT_EQ(CEncryption::Base64Encode(bytes, 3, text, &capacity), 0);
    EXPECT_EQ(capacity, 4);
    EXPECT_EQ(std::string(text, 4), "xxxx");

    uint8_t decoded[3] = {9, 9, 9};
    capacity = 3; // three bytes but no room for the zero
    EXPECT_EQ(CEncryption::Base64Decode("AQID", 4, decoded, &capacity), 0);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(decoded[0], 9);
}

TEST(EncryptionBase64, MalformedLengthsAndLimitsFailCleanly)
{
    // Larger than the 65,538 bytes the long text below would need, so a refusal there comes from
    // the limit and not from the capacity.
    std::vector<uint8_t> out(70000, 0x55);
    for (const char* text : {"A", "AB", "ABC", "ABCDE", "TWFueQ="}) {
        int capacity = static_cast<int>(out.size());
        EXPECT_EQ(CEncryption::Base64Decode(text, static_cast<int>(std::strlen(text)), out.data(), &capacity), 0)
            << text;
        EXPECT_EQ(out[0], 0x55);
    }

    // 65,532 characters encode 49,149 bytes; one more group is over the limit.
    std::vector<uint8_t> bytes(49149, 7);
    std::vector<char> text(70000);
    int capacity = static_cast<int>(text.size());
    EXPECT_EQ(CEncryption::Base64Encode(bytes.data(), static_cast<int>(bytes.size()), text.data(), &capacity), 1);
    EXPECT_EQ(capacity, 65533);
    // 49,152 bytes make 16,384 groups or 65,536 characters. The 70,000 character buffer could hold
    // them.
    bytes.resize(49152);
    capacity = static_cast<int>(text.size());
    EXPECT_EQ(CEncryption::Base64Encode(bytes.data(), static_cast<int>(bytes.size()), text.data(), &capacity), 0);

    // 87,384 characters would decode to 65,538 bytes.
    const std::string longText(87384, 'A');
    capacity = static_cast<int>(out.size());
    EXPECT_EQ(CEncryption::Base64Decode(longText.data(), static_cast<int>(longText.size()), out.data(), &capacity), 0);
    EXPECT_EQ(out[0], 0x55);
}

TEST(EncryptionBase64, SymbolsOutsideTheAlphabetTakePartWithMinusTwo)
{
    EXPECT_EQ(CEncryption::Base64Value('A'), 0);
    EXPECT_EQ(CEncryption::Base64Value('/'), 63);
    EXPECT_EQ(CEncryption::Base64Value('='), -1);
    EXPECT_EQ(CEncryption::Base64Value('!'), -2);
    EXPECT_EQ(CEncryption::Base64Value('\0'), -2);

    uint8_t out[2] = {};
    int capacity = 2;
    ASSERT_EQ(CEncryption::Base64Decode("T!==", 4, out, &capacity), 1);
    // T has the value 19, so the byte is 76 + 3 = 79.
    EXPECT_EQ(out[0], (19 << 2) + 3); // -2 >> 4 is -1, whose low two bits are 3
}

} // namespace
