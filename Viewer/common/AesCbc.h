#pragma once

#include "Viewer/common/Aes.h"

#include <cstdint>

// AES in CBC mode as protected recordings use it: every call starts afresh
// from the stored IV; a final partial block after a full one is handled by
// ciphertext stealing (full block first, then the partial one); data of 1-15
// bytes follows a rule of its own (see Decrypt).
class CAesCbc {
public:
    static constexpr int kBlock = 16;

    // A random key value and IV, so the object works at once; callers normally
    // replace both.
    CAesCbc();

    // Builds the 32-byte AES-256 key from the 32-bit value and sets up both
    // schedules. byteCount is always 4.
    void SetKeyFromValue(int byteCount, const uint32_t* value);

    // Sets up the decryption schedule from a raw key of 16, 24 or 32 bytes;
    // 1, or 0 for any other length.
    int SetDecryptKey(const uint8_t* key, int keyLength);

    void SetIV(const uint8_t iv[kBlock]);
    void GetIV(uint8_t iv[kBlock]) const;

    // Decrypts in place. 1-16 bytes: the block (IV bytes n..15, data) is
    // decrypted and its first n bytes XORed with the IV's first n bytes.
    void Decrypt(uint8_t* buffer, int length) const;

    // Encrypts in place messages of 16 bytes or more: 1. Shorter data has no
    // encryption that Decrypt would undo: 0, buffer unchanged.
    int Encrypt(uint8_t* buffer, int length) const;

    // One 16-byte block through the decryption schedule, no chaining.
    int DecryptBlock(const uint8_t in[kBlock], uint8_t out[kBlock]) const;

    // Bytes of the multiply-with-carry source, seeded from the time-stamp
    // counter on first use.
    void RandomBytes(uint8_t* buffer, int count);

    // The key built by the last SetKeyFromValue.
    const uint8_t* Key() const { return m_key; }

private:
    void DecryptShort(uint8_t* buffer, int length) const;
    uint32_t NextRandomWord();

    AesContext m_encrypt;
    AesContext m_decrypt;
    uint8_t m_key[32] = {};
    int m_keyLength = 0;
    uint8_t m_iv[kBlock] = {};

    bool m_randomSeeded = false;
    uint32_t m_z = 0;
    uint32_t m_w = 0;
};
