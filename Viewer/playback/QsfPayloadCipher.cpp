/*
 * Decides which bytes of a packet payload go through AES, through the block scrambler or through
 * neither, and transforms them in place. Decrypt and Encrypt both take their runs from ForEachRun,
 * so reading and writing cut a payload at the same places. The cipher objects are created on first
 * need and keep their key from payload to payload; while the one a mode asks for does not exist,
 * the payload passes unchanged and counts as success.
 */
#include "Viewer/playback/QsfPayloadCipher.h"

#include "Viewer/common/AesCbc.h"
#include "Viewer/common/BlockScrambler.h"
#include "Viewer/playback/QsfFormat.h"

#include <algorithm>

namespace {

constexpr uint32_t kAesBlock = 16;
constexpr uint32_t kAesLongFirstBlock = 32;

bool UsesAes(const QsfPayloadMode& mode)
{
    return mode.version >= qsf::kVersionAes && (mode.protection & qsf::kProtectAes);
}

} // namespace

// Defaulted here and not in the header, which only forward-declares the two ciphers: unique_ptr
// needs the complete types to destroy them.
QsfPayloadCipher::QsfPayloadCipher() = default;
QsfPayloadCipher::~QsfPayloadCipher() = default;
QsfPayloadCipher::QsfPayloadCipher(QsfPayloadCipher&&) noexcept = default;
QsfPayloadCipher& QsfPayloadCipher::operator=(QsfPayloadCipher&&) noexcept = default;

void QsfPayloadCipher::EnsureScrambler()
{
    if (!m_scrambler)
        m_scrambler = std::make_unique<CBlockScrambler>();
}

void QsfPayloadCipher::EnsureAes()
{
    if (!m_aes)
        m_aes = std::make_unique<CAesCbc>();
}

void QsfPayloadCipher::SetScramblerKey(uint32_t keyValue)
{
    // Low byte first whatever the machine's byte order: 0x11223344 becomes 44 33 22 11.
    const uint8_t key[4] = {static_cast<uint8_t>(keyValue), static_cast<uint8_t>(keyValue >> 8),
                            static_cast<uint8_t>(keyValue >> 16), static_cast<uint8_t>(keyValue >> 24)};
    EnsureScrambler();
    if (!m_scrambler->IsSameKey(4, key))
        m_scrambler->SetKey(4, key);
}

void QsfPayloadCipher::SetAesKey(uint32_t keyValue, const std::array<uint8_t, 16>& iv)
{
    EnsureAes();
    m_aes->SetIV(iv.data());
    m_aes->SetKeyFromValue(4, &keyValue);
}

// Calls run(offset, length, aes) for each part of the payload that is
// transformed on its own; false when a part is refused.
template <typename Run>
bool QsfPayloadCipher::ForEachRun(uint32_t length, const QsfPayloadMode& mode, Run run)
{
    if (length == 0)
        return true;
    if (UsesAes(mode)) {
        if (!m_aes)
            return true;
        const uint32_t first = mode.longFirstBlock ? kAesLongFirstBlock : kAesBlock;
        // With the split flag and a long first block, 40 bytes run as 0 to 31 and 32 to 39, each a
        // separate cipher call; exactly 32 bytes make one run.
        if (length < first || !(mode.packetFlags & qsf::kPacketSplitEncryption))
            return run(0, length, true);
        return run(0, first, true) && (length == first || run(first, length - first, true));
    }
    if (!m_scrambler)
        return true;
    // The prefix bit counts only while the full-scramble bit is clear; with both set the whole
    // payload is taken.
    const bool prefixOnly = (mode.protection & (qsf::kProtectScramble | qsf::kProtectScramblePrefix)) ==
                            qsf::kProtectScramblePrefix;
    return run(0, prefixOnly ? std::min(qsf::kScramblePrefixBytes, length) : length, false);
}

void QsfPayloadCipher::Decrypt(uint8_t* payload, uint32_t length, const QsfPayloadMode& mode)
{
    ForEachRun(length, mode, [&](uint32_t offset, uint32_t n, bool aes) {
        if (aes)
            m_aes->Decrypt(payload + offset, static_cast<int>(n));
        else
            m_scrambler->Decrypt(payload + offset, static_cast<int>(n));
        return true;
    });
}

bool QsfPayloadCipher::Encrypt(uint8_t* payload, uint32_t length, const QsfPayloadMode& mode)
{
    return ForEachRun(length, mode, [&](uint32_t offset, uint32_t n, bool aes) {
        // A refused second run comes after the first was already encrypted in place, so on false
        // the payload may be partly changed.
        if (aes)
            return m_aes->Encrypt(payload + offset, static_cast<int>(n)) == 1;
        m_scrambler->Encrypt(payload + offset, static_cast<int>(n));
        return true;
    });
}

void QsfPayloadCipher::Clear()
{
    m_scrambler.reset();
    m_aes.reset();
}
