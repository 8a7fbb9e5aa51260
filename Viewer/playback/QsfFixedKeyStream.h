#pragma once

// The fixed-key stream mode: recordings whose protection byte is exactly
// 0x40 carry their stream-0 payloads encrypted block by block (AES-128 in
// ECB mode) with a key that the recorders share. The key is a setting of
// the machine; without it those payloads stay as stored.
//
// One object per program run, handed to every parser the program makes:
// the first payload decrypted in this mode during the run keeps its first
// 16 bytes as stored (the recorders start the stream with them in clear).

#include "Viewer/common/AesCbc.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace qarn::platform {
class KeyStore;
}

using QsfStreamKey = std::array<uint8_t, 16>;

// HKLM "Software\QarnTech\FactoryDefault" "FixedStreamKey": 16 bytes of
// binary; anything else counts as no key.
std::optional<QsfStreamKey> ReadFixedStreamKey(const qarn::platform::KeyStore& machine);

class QsfFixedKeyStream {
public:
    explicit QsfFixedKeyStream(const std::optional<QsfStreamKey>& key);
    QsfFixedKeyStream(const QsfFixedKeyStream&) = delete;
    QsfFixedKeyStream& operator=(const QsfFixedKeyStream&) = delete;

    bool HasKey() const { return m_hasKey; }
    // Decrypts one payload in place (nothing without a key). Whole blocks
    // are decrypted from a copy; a tail of n bytes is decrypted in a block
    // made of the tail and the last 16 - n bytes of the copy of the last
    // whole block decrypted in this payload, or zeros when there was none.
    void Decrypt(uint8_t* payload, uint32_t length);

private:
    CAesCbc m_aes;
    bool m_hasKey = false;
    std::atomic<bool> m_firstPayloadPending{true};
};
