/*
 * Keeps a bit mask in whole bytes: Create sizes and zeroes the buffer, Load fills it, GetBit reads
 * single bits.
 */
#include "Viewer/playback/BitArray.h"

#include <algorithm>

void CBitArray::Create(uint32_t bitCount)
{
    m_bitCount = bitCount;
    m_bytes.assign(bitCount / 8 + (bitCount % 8 ? 1 : 0), 0);
}

void CBitArray::Load(const uint8_t* source)
{
    std::copy(source, source + m_bytes.size(), m_bytes.begin());
}

int CBitArray::GetBit(uint32_t index, uint8_t& value) const
{
    if (index / 8 >= m_bytes.size())
        return 0;
    // Index 9 reads byte 1 shifted right by 6.
    value = (m_bytes[index / 8] >> (7 - index % 8)) & 1;
    return 1;
}

void CBitArray::Free()
{
    m_bytes.clear();
    m_bitCount = 0;
}
