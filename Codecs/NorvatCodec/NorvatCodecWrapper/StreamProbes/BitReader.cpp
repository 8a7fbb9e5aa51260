#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/BitReader.h"

uint32_t BitReader::Read(unsigned count)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t bit = 0;
        if (m_position < m_bitCount) {
            bit = (m_data[m_position / 8] >> (7 - m_position % 8)) & 1u;
            ++m_position;
        } else {
            m_overrun = true;
        }
        value = (value << 1) | bit;
    }
    return value;
}

void BitReader::Skip(size_t count)
{
    if (count > m_bitCount - m_position) {
        m_position = m_bitCount;
        m_overrun = true;
    } else {
        m_position += count;
    }
}

uint32_t BitReader::ReadUe()
{
    unsigned leadingZeros = 0;
    while (Read(1) == 0) {
        if (m_overrun || ++leadingZeros > 31) {
            m_overrun = true;
            return 0;
        }
    }
    return ((1u << leadingZeros) - 1u) + Read(leadingZeros);
}

int32_t BitReader::ReadSe()
{
    const uint32_t code = ReadUe();
    const int64_t magnitude = (static_cast<int64_t>(code) + 1) / 2;
    return static_cast<int32_t>(code % 2 == 1 ? magnitude : -magnitude);
}
