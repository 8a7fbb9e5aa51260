#pragma once

#include <cstdint>
#include <memory>

// One AES key schedule for one direction, over OpenSSL's AES block cipher.
struct AesContext {
    static constexpr int kEncrypt = 17; // 16 + 1
    static constexpr int kDecrypt = 18; // 16 + 2

    AesContext();
    ~AesContext();
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;

    void Clear();

    int rounds = 0; // 10, 12 or 14; 0 when not set up
    int flags = 0;  // kEncrypt, kDecrypt or 0

    struct Cipher;
    std::unique_ptr<Cipher> cipher;
};

// Set up a schedule from a 16-, 24- or 32-byte key: 1, or 0 with a round
// count of 0 for any other length. The flags take the direction either way.
int AesSetEncryptKey(const uint8_t* key, int keyLength, AesContext& context);
int AesSetDecryptKey(const uint8_t* key, int keyLength, AesContext& context);

// Transform one 16-byte block (in and out may be the same); 0 without
// touching out when the context is not set up for that direction.
int AesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context);
int AesDecryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context);

// Decrypt `count` consecutive 16-byte blocks in one pass (in and out may be
// the same); the fast path for long payloads.
int AesDecryptBlocks(const uint8_t* in, uint8_t* out, int count, const AesContext& context);
