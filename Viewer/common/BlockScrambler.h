#pragma once

#include <cstdint>
#include <vector>

// The light payload scrambling of recordings marked as scrambled. The key is
// mixed into a Blowfish P-array by Blowfish's key schedule, but a block step
// has no rounds: it swaps the two halves of a block and XORs them with P[0]
// and P[9]. Stored recordings depend on this transformation bit for bit.
class CBlockScrambler {
public:
    static constexpr int kPWords = 10;
    // Key bytes that the schedule mixes in; longer keys are kept whole for
    // IsSameKey but mix in like their first 40 bytes.
    static constexpr int kMixedKeyBytes = 40;

    CBlockScrambler() { Reset(); }

    // Clears the P-array and forgets the key.
    void Reset();

    // Keys the scrambler; 1, or 0 (state unchanged) for an empty key.
    int SetKey(int keyLength, const uint8_t* key);

    // 1 when the key equals the one last given to SetKey.
    int IsSameKey(int keyLength, const uint8_t* key) const;

    // Transform the whole 8-byte blocks of the buffer in place, each on its
    // own; a tail of fewer than 8 bytes stays as it is.
    void Encrypt(uint8_t* buffer, int length) const;
    void Decrypt(uint8_t* buffer, int length) const;

    // One block as two words (bytes 0-3 and 4-7, little-endian).
    void EncryptBlock(uint32_t block[2]) const;
    void DecryptBlock(uint32_t block[2]) const;

    const uint32_t* PArray() const { return m_p; }

private:
    void TransformBlocks(uint8_t* buffer, int length, bool encrypt) const;

    // The schedule also fills Blowfish's four S-boxes from P[0] and P[9]; the
    // block steps never read them and filling them cannot change P, so they
    // are not kept.
    uint32_t m_p[kPWords];
    std::vector<uint8_t> m_key;
};
