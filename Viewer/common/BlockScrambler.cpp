/*
 * Scrambles and restores payloads in 8-byte blocks, using a table of ten words derived from the
 * key. SetKey must come first: it loads the initial words, mixes in the key and then runs the
 * schedule over them. Encrypt and Decrypt share TransformBlocks, which reads a block as two words,
 * applies the block step and writes the words back.
 */
#include "Viewer/common/BlockScrambler.h"

#include "Platform/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The first ten words of Blowfish's initial P-array: the fractional
// hexadecimal digits of pi.
constexpr uint32_t kInitialP[CBlockScrambler::kPWords] = {
    0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822,
    0x299F31D0, 0x082EFA98, 0xEC4E6C89, 0x452821E6, 0x38D01377,
};

void StoreLittleEndian(uint32_t word, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

} // namespace

void CBlockScrambler::Reset()
{
    // With zero words a block step still swaps the halves, so an unkeyed object does change data.
    std::fill(std::begin(m_p), std::end(m_p), 0u);
    m_key.clear();
}

int CBlockScrambler::SetKey(int keyLength, const uint8_t* key)
{
    if (keyLength <= 0 || key == nullptr)
        return 0;
    m_key.assign(key, key + keyLength);
    std::copy(std::begin(kInitialP), std::end(kInitialP), m_p);

    // The key repeats until the ten words are filled: a 3-byte key A B C gives A B C A, then B C A
    // B. From 40 bytes on, nothing repeats.
    const int mixed = std::min(keyLength, kMixedKeyBytes);
    int cursor = 0;
    for (uint32_t& word : m_p) {
        uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            keyWord = keyWord << 8 | key[cursor];
            cursor = (cursor + 1) % mixed;
        }
        word ^= keyWord;
    }

    // The pair carries over between passes, and the first pass replaces P[0], which later passes
    // read. With a in P[0] and b in P[9] beforehand, the pairs written are (b, a), (a^b, 0), (b,
    // a), (a^b, 0), (b, a), so the two words end up exchanged.
    uint32_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < kPWords; i += 2) {
        const uint32_t newLeft = m_p[9] ^ right;
        right = m_p[0] ^ left;
        left = newLeft;
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    return 1;
}

int CBlockScrambler::IsSameKey(int keyLength, const uint8_t* key) const
{
    if (keyLength <= 0 || key == nullptr || static_cast<size_t>(keyLength) != m_key.size())
        return 0;
    return std::memcmp(key, m_key.data(), m_key.size()) == 0 ? 1 : 0;
}

void CBlockScrambler::EncryptBlock(uint32_t block[2]) const
{
    const uint32_t w0 = block[0];
    block[0] = m_p[9] ^ block[1];
    block[1] = m_p[0] ^ w0;
}

void CBlockScrambler::DecryptBlock(uint32_t block[2]) const
{
    // The halves crossed over, so the two words trade roles here. With P[0] = 1 and P[9] = 2,
    // encrypting (5, 7) gives (5, 4), and this step turns that back into (5, 7).
    const uint32_t w0 = block[0];
    block[0] = m_p[0] ^ block[1];
    block[1] = m_p[9] ^ w0;
}

void CBlockScrambler::Encrypt(uint8_t* buffer, int length) const
{
    TransformBlocks(buffer, length, true);
}

void CBlockScrambler::Decrypt(uint8_t* buffer, int length) const
{
    TransformBlocks(buffer, length, false);
}

void CBlockScrambler::TransformBlocks(uint8_t* buffer, int length, bool encrypt) const
{
    if (buffer == nullptr)
        return;
    // For 20 bytes this handles offsets 0 and 8; a length below 8, zero or negative does nothing.
    for (int offset = 0; offset + 8 <= length; offset += 8) {
        qarn::ByteReader words(buffer + offset, 8);
        // Braced initialisers are evaluated left to right, so the first read yields bytes 0-3;
        // parenthesised arguments would not guarantee that order.
        uint32_t block[2] = {words.U32(), words.U32()};
        if (encrypt)
            EncryptBlock(block);
        else
            DecryptBlock(block);
        StoreLittleEndian(block[0], buffer + offset);
        StoreLittleEndian(block[1], buffer + offset + 4);
    }
}
