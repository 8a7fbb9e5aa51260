#include "Viewer/common/AesCbc.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<uint8_t> RandomBytes(size_t count, std::mt19937& random)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

const std::vector<uint8_t> kPlain = Hex("00112233445566778899aabbccddeeff");

TEST(AesBlock, Fips197AppendixCVectors)
{
    const struct {
        const char* key;
        const char* cipher;
        int rounds;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089", 14},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> key = Hex(c.key);
        AesContext encrypt;
        AesContext decrypt;
        ASSERT_EQ(AesSetEncryptKey(key.data(), static_cast<int>(key.size()), encrypt), 1);
        ASSERT_EQ(AesSetDecryptKey(key.data(), static_cast<int>(key.size()), decrypt), 1);
        EXPECT_EQ(encrypt.rounds, c.rounds);
        EXPECT_EQ(encrypt.flags, 17);
        EXPECT_EQ(decrypt.flags, 18);

        std::vector<uint8_t> block = kPlain;
        ASSERT_EQ(AesEncryptBlock(block.data(), block.data(), encrypt), 1);
        EXPECT_EQ(block, Hex(c.cipher)) << c.key;
        ASSERT_EQ(AesDecryptBlock(block.data(), block.data(), decrypt), 1);
        EXPECT_EQ(block, kPlain) << c.key;
    }
}

TEST(AesBlock, WrongKeyLengthOrDirectionLeavesTheOutputAlone)
{
    const std::vector<uint8_t> key(20, 1);
    AesContext context;
    EXPECT_EQ(AesSetDecryptKey(key.data(), 20, context), 0);
    EXPECT_EQ(context.rounds, 0);
    EXPECT_EQ(context.flags, 18);
    std::vector<uint8_t> out(16, 0xEE);
    EXPECT_EQ(AesDecryptBlock(kPlain.data(), out.data(), context), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));

    const std::vector<uint8_t> good(16, 1);
    ASSERT_EQ(AesSetEncryptKey(good.data(), 16, context), 1);
    EXPECT_EQ(AesDecryptBlock(kPlain.data(), out.data(), context), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));
}

TEST(AesCbc, KeyWordsTakeTheValueInEightByteOrders)
{
    CAesCbc cipher;
    const uint32_t value = 0x44332211;
    cipher.SetKeyFromValue(4, &value);
    const std::vector<uint8_t> expected = Hex("11223344" "44332211" "22114433" "33441122"
                                              "22334411" "44112233" "33221144" "11443322");
    EXPECT_EQ(std::vector<uint8_t>(cipher.Key(), cipher.Key() + 32), expected);
}

// A cipher keyed from a fixed value with a random IV.
class KeyedAesCbc : public testing::Test {
protected:
    void SetUp() override
    {
        const uint32_t value = 0x12345678;
        m_cipher.SetKeyFromValue(4, &value);
        m_iv = RandomBytes(16, m_random);
        m_cipher.SetIV(m_iv.data());
    }

    // OpenSSL's encryption of the same message under the same key and IV.
    std::vector<uint8_t> Reference(const EVP_CIPHER* type, const std::vector<uint8_t>& plain, const char* ctsMode)
    {
        std::vector<uint8_t> out(plain.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_CIPHER_PARAM_CTS_MODE, const_cast<char*>(ctsMode), 0),
            OSSL_PARAM_construct_end()};
        int written = 0;
        const bool ok = EVP_EncryptInit_ex2(ctx, type, m_cipher.Key(), m_iv.data(), ctsMode ? params : nullptr) == 1
            && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
            && EVP_EncryptUpdate(ctx, out.data(), &written, plain.data(), static_cast<int>(plain.size())) == 1;
        EVP_CIPHER_CTX_free(ctx);
        out.resize(ok ? static_cast<size_t>(written) : 0);
        return out;
    }

    std::mt19937 m_random{3};
    CAesCbc m_cipher;
    std::vector<uint8_t> m_iv;
};

TEST_F(KeyedAesCbc, WholeBlocksArePlainCbc)
{
    for (int length : {16, 32, 1024, 1040, 4096}) {
        const std::vector<uint8_t> plain = RandomBytes(static_cast<size_t>(length), m_random);
        std::vector<uint8_t> buffer = plain;
        ASSERT_EQ(m_cipher.Encrypt(buffer.data(), length), 1);
        EXPECT_EQ(buffer, Reference(EVP_aes_256_cbc(), plain, nullptr)) << length;
        m_cipher.Decrypt(buffer.data(), length);
        EXPECT_EQ(buffer, plain) << length;
    }
}

// A partial last block is ciphertext stealing with the full block first,
// which is what NIST's CS3 (and CS2, for such lengths) writes.
TEST_F(KeyedAesCbc, PartialLastBlockIsStolenAsNistCs3)
{
    EVP_CIPHER* cts = EVP_CIPHER_fetch(nullptr, "AES-256-CBC-CTS", nullptr);
    if (cts == nullptr)
        GTEST_SKIP() << "this OpenSSL has no CBC-CTS";
    for (int length : {17, 31, 33, 47, 100, 1029}) {
        const std::vector<uint8_t> plain = RandomBytes(static_cast<size_t>(length), m_random);
        std::vector<uint8_t> buffer = plain;
        ASSERT_EQ(m_cipher.Encrypt(buffer.data(), length), 1);
        EXPECT_EQ(buffer, Reference(cts, plain, "CS3")) << length;
    }
    EVP_CIPHER_free(cts);
}

TEST_F(KeyedAesCbc, EveryLengthFrom16To200RoundTrips)
{
    for (int length = 16; length <= 200; ++length) {
        const std::vector<uint8_t> plain = RandomBytes(static_cast<size_t>(length), m_random);
        std::vector<uint8_t> buffer = plain;
        ASSERT_EQ(m_cipher.Encrypt(buffer.data(), length), 1);
        EXPECT_NE(buffer, plain);
        m_cipher.Decrypt(buffer.data(), length);
        EXPECT_EQ(buffer, plain) << "length " << length;
    }
    uint8_t after[16];
    m_cipher.GetIV(after);
    EXPECT_TRUE(std::equal(after, after + 16, m_iv.begin()));
}

TEST(AesCbc, StolenTailMakesTheFirstBlockDependOnBoth)
{
    CAesCbc cipher;
    std::vector<uint8_t> data(20, 0x5A);
    std::vector<uint8_t> changedTail = data;
    changedTail[18] ^= 1;
    cipher.Decrypt(data.data(), 20);
    cipher.Decrypt(changedTail.data(), 20);
    EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + 16),
              std::vector<uint8_t>(changedTail.begin(), changedTail.begin() + 16));
}

// Short data: the block (IV bytes n..15, data) is decrypted and its first n
// bytes are XORed with the IV. With the FIPS-197 C.3 key, choose IV bytes
// 5..15 and the five data bytes so that the block is the C.3 ciphertext: the
// decrypted block is then the C.3 plaintext 00 11 22 33 44 ..., and with IV
// bytes 0..4 all 0xFF the result is FF EE DD CC BB.
TEST(AesCbc, ShortDataFollowsItsOwnRuleByHand)
{
    const std::vector<uint8_t> key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::vector<uint8_t> c3 = Hex("8ea2b7ca516745bfeafc49904b496089");
    CAesCbc cipher;
    ASSERT_EQ(cipher.SetDecryptKey(key.data(), 32), 1);
    uint8_t iv[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(c3.begin(), c3.begin() + 11, iv + 5);
    cipher.SetIV(iv);

    std::vector<uint8_t> data(c3.begin() + 11, c3.end());
    const std::vector<uint8_t> packet = data;
    cipher.Decrypt(data.data(), 5);
    EXPECT_EQ(data, Hex("ffeeddccbb"));

    // Every call starts from the stored IV.
    std::vector<uint8_t> again = packet;
    cipher.Decrypt(again.data(), 5);
    EXPECT_EQ(again, data);
}

TEST(AesCbc, ShortEncryptIsRefusedAndRawKeysAreChecked)
{
    CAesCbc cipher;
    std::vector<uint8_t> data(15, 3);
    EXPECT_EQ(cipher.Encrypt(data.data(), 15), 0);
    EXPECT_EQ(data, std::vector<uint8_t>(15, 3));
    cipher.Decrypt(data.data(), 0);
    EXPECT_EQ(data, std::vector<uint8_t>(15, 3));

    const std::vector<uint8_t> key = Hex("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(cipher.SetDecryptKey(key.data(), 16), 1);
    uint8_t block[16];
    const std::vector<uint8_t> c1 = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    ASSERT_EQ(cipher.DecryptBlock(c1.data(), block), 1);
    EXPECT_TRUE(std::equal(block, block + 16, kPlain.begin()));
    EXPECT_EQ(cipher.SetDecryptKey(key.data(), 15), 0);
}

// The low half of each multiply-with-carry output word is the low half of
// w, and w steps as w = 18000 * (w & 65535) + (w >> 16). From one word's low
// half and the next call's two bytes the whole w is known, so the bytes of
// the call after that can be foretold, provided that every call starts with
// a fresh word instead of using up the bytes left over from the one before.
TEST(AesCbc, EveryRandomBytesCallStartsAFreshWord)
{
    CAesCbc cipher;
    uint8_t first[4];
    uint8_t second[2];
    uint8_t third[2];
    cipher.RandomBytes(first, 4);
    cipher.RandomBytes(second, 2);
    cipher.RandomBytes(third, 2);

    const uint32_t low1 = first[0] | first[1] << 8;
    const uint32_t low2 = second[0] | second[1] << 8;
    const uint32_t high1 = (low2 - 18000u * low1) & 0xFFFFu; // w's high half after a step is at most 18000
    ASSERT_LE(high1, 18000u);
    const uint32_t w2 = 18000u * low1 + high1;
    const uint32_t w3 = 18000u * (w2 & 0xFFFFu) + (w2 >> 16);
    EXPECT_EQ(third[0] | third[1] << 8, static_cast<int>(w3 & 0xFFFFu));
}

} // namespace
