/*
 * Fetches the shared stream key from the machine's settings and decrypts payloads with it in
 * place, leaving them untouched when no key could be set; one flag, shared by the payloads of an
 * object, decides which of them keeps its first block.
 */
#include "Viewer/playback/QsfFixedKeyStream.h"

#include "Platform/KeyStore.h"

#include <algorithm>
#include <cstring>

std::optional<QsfStreamKey> ReadFixedStreamKey(const qarn::platform::KeyStore& machine)
{
    const auto value = machine.GetValue("Software\\QarnTech\\FactoryDefault", "FixedStreamKey");
    QsfStreamKey key{};
    if (!value || value->type != qarn::platform::ValueType::Binary || value->data.size() != key.size())
        return std::nullopt;
    std::copy(value->data.begin(), value->data.end(), key.begin());
    return key;
}

QsfFixedKeyStream::QsfFixedKeyStream(const std::optional<QsfStreamKey>& key)
{
    if (key)
        m_hasKey = m_aes.SetDecryptKey(key->data(), static_cast<int>(key->size())) == 1;
}

void QsfFixedKeyStream::Decrypt(uint8_t* payload, uint32_t length)
{
    if (!m_hasKey || length == 0)
        return;
    constexpr uint32_t kBlock = CAesCbc::kBlock;
    uint8_t copy[kBlock] = {};
    // The exchange lets a single payload see true, even with several threads calling. At 40 bytes,
    // that payload keeps bytes 0-15, has 16-31 decrypted whole, and its last 8 decrypted together
    // with bytes 24-31 as stored.
    uint32_t at = m_firstPayloadPending.exchange(false) ? kBlock : 0;
    for (; at + kBlock <= length; at += kBlock) {
        std::memcpy(copy, payload + at, kBlock);
        m_aes.DecryptBlock(copy, payload + at);
    }
    // The first block kept as stored leaves `at` past a payload shorter
    // than one block: nothing of it is decrypted.
    if (at >= length)
        return;
    const uint32_t tail = length - at;
    uint8_t plain[kBlock];
    std::memcpy(copy, payload + at, tail);
    m_aes.DecryptBlock(copy, plain);
    std::memcpy(payload + at, plain, tail);
}
