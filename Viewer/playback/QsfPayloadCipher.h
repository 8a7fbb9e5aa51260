#pragma once

// The payload protection of a recording: which bytes of a packet's payload
// go through which cipher, for reading (decrypt) and writing (encrypt).

#include <array>
#include <cstdint>
#include <memory>

class CBlockScrambler;
class CAesCbc;

// What decides how one payload is treated.
struct QsfPayloadMode {
    uint8_t protection = 0; // file property flags
    uint8_t version = 0;
    uint8_t packetFlags = 0;
    bool longFirstBlock = false; // the video property has a non-empty text 2
};

class QsfPayloadCipher {
public:
    QsfPayloadCipher();
    ~QsfPayloadCipher();
    QsfPayloadCipher(const QsfPayloadCipher&) = delete;
    QsfPayloadCipher& operator=(const QsfPayloadCipher&) = delete;
    QsfPayloadCipher(QsfPayloadCipher&&) noexcept;
    QsfPayloadCipher& operator=(QsfPayloadCipher&&) noexcept;

    // Create the cipher objects on first need.
    void EnsureScrambler();
    void EnsureAes();
    bool HasScrambler() const { return m_scrambler != nullptr; }
    bool HasAes() const { return m_aes != nullptr; }

    // Loads a 4-byte scrambler key unless the scrambler holds it already.
    void SetScramblerKey(uint32_t keyValue);
    void SetAesKey(uint32_t keyValue, const std::array<uint8_t, 16>& iv);

    // De-scrambles a payload in place as the mode asks, with the ciphers
    // that exist (none: left as it is).
    void Decrypt(uint8_t* payload, uint32_t length, const QsfPayloadMode& mode);
    // The inverse, for writers; false when the payload cannot be protected
    // (an AES run shorter than one block has no inverse).
    bool Encrypt(uint8_t* payload, uint32_t length, const QsfPayloadMode& mode);

    void Clear();

private:
    template <typename Run>
    bool ForEachRun(uint32_t length, const QsfPayloadMode& mode, Run run);

    std::unique_ptr<CBlockScrambler> m_scrambler;
    std::unique_ptr<CAesCbc> m_aes;
};
