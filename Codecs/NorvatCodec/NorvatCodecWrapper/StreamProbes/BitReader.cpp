/*
 * Serves bits from one cached byte that ReadBit refills when it runs empty; the overrun mark is
 * never cleared, so callers can check it once after several reads.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/BitReader.h"

uint32_t BitReader::ReadBit()
{
    if (m_bitsLeft == 0) {
        m_byte = m_bytes.U8();
        if (!m_bytes.Ok()) {
            m_overrun = true;
            return 0;
        }
        m_bitsLeft = 8;
    }
    --m_bitsLeft;
    return (m_byte >> m_bitsLeft) & 1u;
}

uint32_t BitReader::Read(unsigned count)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        value = (value << 1) | ReadBit();
    }
    return value;
}

void BitReader::Skip(size_t count)
{
    // Uses up the cached bits, then whole bytes, then the rest: with 3 bits left, Skip(13) takes
    // 3, skips one byte and reads 2.
    const size_t fromByte = count < m_bitsLeft ? count : m_bitsLeft;
    m_bitsLeft -= static_cast<unsigned>(fromByte);
    count -= fromByte;
    if (count >= 8 && !m_bytes.Skip(count / 8)) {
        m_overrun = true;
        return;
    }
    Read(static_cast<unsigned>(count % 8));
}

uint32_t BitReader::ReadUe()
{
    unsigned leadingZeros = 0;
    while (ReadBit() == 0) {
        // The limit of 31 keeps the shift below within 32 bits.
        if (m_overrun || ++leadingZeros > 31) {
            m_overrun = true;
            return 0;
        }
    }
    // For the bits 00101, two zeros give 3 and the last two bits add 1, so the result is 4.
    return ((1u << leadingZeros) - 1u) + Read(leadingZeros);
}

int32_t BitReader::ReadSe()
{
    const uint32_t code = ReadUe();
    // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
    const int64_t magnitude = (static_cast<int64_t>(code) + 1) / 2;
    return static_cast<int32_t>(code % 2 == 1 ? magnitude : -magnitude);
}
