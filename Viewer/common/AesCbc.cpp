/*
 * Decrypts and encrypts buffers in place, building the chaining on the block functions of the AES
 * layer. Decrypt sends up to 16 bytes to DecryptShort; longer data goes through runs of whole
 * blocks, then a stolen pair if the length is no multiple of 16. Encrypt writes the layout that
 * this longer path undoes. The constructor fills IV and key through the same RandomBytes and
 * SetKeyFromValue that callers can use later.
 */
#include "Viewer/common/AesCbc.h"

#include "Viewer/common/Ranmar.h"

#include <algorithm>
#include <cstring>
#include <x86intrin.h>

namespace {

// Byte order of each of the eight key words, as indices into the value's
// bytes (0 = lowest). Every program of the suite builds keys this way.
constexpr uint8_t kKeyWordOrders[8][4] = {
    {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 3, 2}, {2, 3, 0, 1},
    {1, 2, 3, 0}, {3, 0, 1, 2}, {2, 1, 0, 3}, {0, 3, 2, 1},
};

void XorBlock(uint8_t* target, const uint8_t* with)
{
    for (int i = 0; i < CAesCbc::kBlock; ++i)
        target[i] ^= with[i];
}

} // namespace

CAesCbc::CAesCbc()
{
    const uint32_t value = DrawRandomSeed();
    RandomBytes(m_iv, kBlock);
    SetKeyFromValue(4, &value);
}

void CAesCbc::SetKeyFromValue(int /*byteCount*/, const uint32_t* value)
{
    // The old key goes first, so a null value leaves a zeroed key and two cleared schedules, with
    // which DecryptBlock returns 0.
    std::memset(m_key, 0, sizeof m_key);
    m_keyLength = 0;
    m_encrypt.Clear();
    m_decrypt.Clear();
    if (value == nullptr)
        return;
    // Writes the value's four bytes eight times, reordered by the table. For 0x11223344 the key
    // starts 44 33 22 11, then 11 22 33 44, then 33 44 11 22.
    for (int word = 0; word < 8; ++word)
        for (int b = 0; b < 4; ++b)
            m_key[word * 4 + b] = static_cast<uint8_t>(*value >> (8 * kKeyWordOrders[word][b]));
    m_keyLength = 32;
    AesSetEncryptKey(m_key, m_keyLength, m_encrypt);
    AesSetDecryptKey(m_key, m_keyLength, m_decrypt);
}

int CAesCbc::SetDecryptKey(const uint8_t* key, int keyLength)
{
    // Replaces the decryption schedule alone; Encrypt and Key() stay with the value last given to
    // SetKeyFromValue.
    return AesSetDecryptKey(key, keyLength, m_decrypt);
}

void CAesCbc::SetIV(const uint8_t iv[kBlock])
{
    std::memcpy(m_iv, iv, kBlock);
}

void CAesCbc::GetIV(uint8_t iv[kBlock]) const
{
    std::memcpy(iv, m_iv, kBlock);
}

int CAesCbc::DecryptBlock(const uint8_t in[kBlock], uint8_t out[kBlock]) const
{
    return AesDecryptBlock(in, out, m_decrypt);
}

void CAesCbc::DecryptShort(uint8_t* buffer, int length) const
{
    // Needs a length of 1 to 16. With 5 bytes the block is IV bytes 5 to 15 followed by the data;
    // with 16 no IV bytes go in, and the result is ordinary CBC for one block.
    uint8_t block[kBlock];
    std::memcpy(block, m_iv + length, static_cast<size_t>(kBlock - length));
    std::memcpy(block + (kBlock - length), buffer, static_cast<size_t>(length));
    if (AesDecryptBlock(block, block, m_decrypt) == 0)
        return;
    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(m_iv[i] ^ block[i]);
}

void CAesCbc::Decrypt(uint8_t* buffer, int length) const
{
    if (buffer == nullptr || length <= 0)
        return;
    if (length <= kBlock) {
        DecryptShort(buffer, length);
        return;
    }

    // A partial tail takes the full block before it out of the plain run. For 40 bytes the tail is
    // 8 and plainBlocks is 2 - 1 = 1, so the stolen pair starts at byte 16 and its partial block
    // at byte 32.
    const int tail = length % kBlock;
    // Whole blocks before a stolen pair are plain CBC, decrypted in runs; each
    // run keeps a copy of its ciphertext for the chaining.
    const int plainBlocks = length / kBlock - (tail != 0 ? 1 : 0);
    constexpr int kRun = 64;
    uint8_t saved[kRun * kBlock];
    uint8_t chain[kBlock];
    std::memcpy(chain, m_iv, kBlock);
    for (int first = 0; first < plainBlocks; first += kRun) {
        const int count = std::min(kRun, plainBlocks - first);
        uint8_t* run = buffer + first * kBlock;
        std::memcpy(saved, run, static_cast<size_t>(count * kBlock));
        if (AesDecryptBlocks(run, run, count, m_decrypt) == 0)
            return;
        // Decrypting in place has overwritten the ciphertext that the next block is XORed with, so
        // it comes from saved, or from chain for the first block of a run.
        for (int b = 0; b < count; ++b)
            XorBlock(run + b * kBlock, b == 0 ? chain : saved + (b - 1) * kBlock);
        // Carries the run's last ciphertext block into the next run or the stolen pair.
        std::memcpy(chain, saved + (count - 1) * kBlock, kBlock);
    }
    if (tail == 0)
        return;

    uint8_t* full = buffer + plainBlocks * kBlock;
    uint8_t* partial = full + kBlock;
    uint8_t d[kBlock];
    // Undoes the encryption of the padded tail. Since the padding was zero, d holds the tail XOR F
    // in its first bytes and F's own remaining bytes after them, where F is the ciphertext block
    // Encrypt split up.
    if (AesDecryptBlock(full, d, m_decrypt) == 0)
        return;
    uint8_t stolen[kBlock];
    // Rebuilds F from the stored partial block and the end of d. This must come before the loop
    // below turns partial into plain text.
    std::memcpy(stolen, partial, static_cast<size_t>(tail));
    std::memcpy(stolen + tail, d + tail, static_cast<size_t>(kBlock - tail));
    for (int j = 0; j < tail; ++j)
        partial[j] = static_cast<uint8_t>(partial[j] ^ d[j]);
    if (AesDecryptBlock(stolen, full, m_decrypt) == 0)
        return;
    // If there were no plain blocks, as with 17 to 31 bytes, chain is still the IV.
    XorBlock(full, chain);
}

int CAesCbc::Encrypt(uint8_t* buffer, int length) const
{
    if (buffer == nullptr || length < kBlock)
        return 0;
    // Pointing into the buffer is enough here: encrypting in place leaves the previous ciphertext
    // block where the next one needs it.
    const uint8_t* chain = m_iv;
    const int tail = length % kBlock;
    const int blocks = length / kBlock;
    for (int b = 0; b < blocks; ++b) {
        uint8_t* block = buffer + b * kBlock;
        XorBlock(block, chain);
        if (AesEncryptBlock(block, block, m_encrypt) == 0)
            return 0;
        chain = block;
    }
    if (tail == 0)
        return 1;

    // Steal: the last full block's ciphertext F chains into the zero-padded
    // tail; the output is that block's encryption followed by F's first bytes.
    uint8_t* full = buffer + (blocks - 1) * kBlock;
    uint8_t* partial = full + kBlock;
    uint8_t f[kBlock];
    // Copied because the encryption of the padded tail is about to overwrite this block.
    std::memcpy(f, full, kBlock);
    uint8_t padded[kBlock] = {};
    std::memcpy(padded, partial, static_cast<size_t>(tail));
    XorBlock(padded, f);
    if (AesEncryptBlock(padded, full, m_encrypt) == 0)
        return 0;
    std::memcpy(partial, f, static_cast<size_t>(tail));
    return 1;
}

uint32_t CAesCbc::NextRandomWord()
{
    // Both states keep their value in the low 16 bits and the carry in the high 16, which is added
    // at the next step.
    m_z = 36969u * (m_z & 65535u) + (m_z >> 16);
    m_w = 18000u * (m_w & 65535u) + (m_w >> 16);
    return (m_z << 16) + m_w;
}

void CAesCbc::RandomBytes(uint8_t* buffer, int count)
{
    if (buffer == nullptr || count <= 0)
        return;
    if (!m_randomSeeded) {
        m_randomSeeded = true;
        // The fence keeps the counter from being read before earlier instructions have completed.
        _mm_lfence();
        const uint64_t stamp = __rdtsc();
        m_z = static_cast<uint32_t>(stamp);
        m_w = static_cast<uint32_t>(stamp >> 32);
    }
    uint32_t word = 0;
    for (int i = 0; i < count; ++i) {
        // Words are handed out lowest byte first. A request for 6 bytes draws two words and drops
        // the last two bytes of the second; the next call starts with a new word.
        if (i % 4 == 0)
            word = NextRandomWord();
        buffer[i] = static_cast<uint8_t>(word >> (8 * (i % 4)));
    }
}
