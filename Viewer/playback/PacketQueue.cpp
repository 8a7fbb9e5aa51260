/*
 * Copies each packet's bytes into a record appended at the back.
 */
#include "Viewer/playback/PacketQueue.h"

void CPacketQueue::Add(const uint8_t* data, uint32_t length, uint32_t tag)
{
    m_records.push_back({std::vector<uint8_t>(data, data + length), length, tag});
}
