/*
 * Runs AES on bare 16-byte blocks through an OpenSSL context in ECB mode, leaving any chaining to
 * the caller. Both key functions go through SetKey, which fixes the direction. The block functions
 * first ask IsSetUpFor whether the context was keyed for their direction, and return 0 if not.
 */
#include "Viewer/common/Aes.h"

#include <openssl/evp.h>

struct AesContext::Cipher {
    Cipher() : ctx(EVP_CIPHER_CTX_new()) {}
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
    // The destructor frees ctx, so a copy would free the same OpenSSL context twice.
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    EVP_CIPHER_CTX* ctx;
};

// Defined here because destroying the unique_ptr needs the complete Cipher type, which the header
// only declares.
AesContext::AesContext() = default;
AesContext::~AesContext() = default;

void AesContext::Clear()
{
    rounds = 0;
    flags = 0;
    cipher.reset();
}

namespace {

const EVP_CIPHER* BlockCipherFor(int keyLength, int& rounds)
{
    switch (keyLength) {
    case 16: rounds = 10; return EVP_aes_128_ecb();
    case 24: rounds = 12; return EVP_aes_192_ecb();
    case 32: rounds = 14; return EVP_aes_256_ecb();
    default: rounds = 0; return nullptr;
    }
}

int SetKey(const uint8_t* key, int keyLength, AesContext& context, int flags)
{
    context.Clear();
    context.flags = flags;
    int rounds = 0;
    const EVP_CIPHER* type = BlockCipherFor(keyLength, rounds);
    if (type == nullptr || key == nullptr)
        return 0;
    auto cipher = std::make_unique<AesContext::Cipher>();
    const int encrypt = flags == AesContext::kEncrypt ? 1 : 0;
    // OpenSSL pads by default, and a padded decryption holds back the last block, so the update
    // calls would report fewer bytes than they were given. The cipher is stored after these steps
    // succeed; until then rounds stays 0.
    if (cipher->ctx == nullptr || EVP_CipherInit_ex(cipher->ctx, type, nullptr, key, nullptr, encrypt) != 1
        || EVP_CIPHER_CTX_set_padding(cipher->ctx, 0) != 1)
        return 0;
    context.cipher = std::move(cipher);
    context.rounds = rounds;
    return 1;
}

bool IsSetUpFor(const AesContext& context, int directionBit)
{
    // The bit is 1 for encryption and 2 for decryption: 17 & 1 and 18 & 2 are nonzero, while 17 &
    // 2 and 18 & 1 are 0.
    return (context.flags & directionBit) != 0 && context.rounds != 0 && context.cipher;
}

int TransformBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context, int directionBit)
{
    if (!IsSetUpFor(context, directionBit))
        return 0;
    // The output goes through a local block so that a failed update leaves out untouched.
    uint8_t result[16];
    int written = 0;
    if (EVP_CipherUpdate(context.cipher->ctx, result, &written, in, 16) != 1 || written != 16)
        return 0;
    for (int i = 0; i < 16; ++i)
        out[i] = result[i];
    return 1;
}

} // namespace

int AesSetEncryptKey(const uint8_t* key, int keyLength, AesContext& context)
{
    return SetKey(key, keyLength, context, AesContext::kEncrypt);
}

int AesSetDecryptKey(const uint8_t* key, int keyLength, AesContext& context)
{
    return SetKey(key, keyLength, context, AesContext::kDecrypt);
}

int AesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context)
{
    return TransformBlock(in, out, context, 1);
}

int AesDecryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context)
{
    return TransformBlock(in, out, context, 2);
}

int AesDecryptBlocks(const uint8_t* in, uint8_t* out, int count, const AesContext& context)
{
    if (!IsSetUpFor(context, 2) || count < 0)
        return 0;
    int written = 0;
    return EVP_CipherUpdate(context.cipher->ctx, out, &written, in, count * 16) == 1 && written == count * 16
        ? 1 : 0;
}
