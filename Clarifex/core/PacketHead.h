#pragma once

#include <cstdint>

class QsfReadAhead;

namespace qarn::clarifex {

// The first nine bytes of a packet, as the recording reader walks packets:
// total length, flags, time stamp in ms from the file's start, and the two
// bytes after it that hold the fragment number in the file version's form.
struct PacketHead {
    std::uint16_t length = 0;
    std::uint8_t flags = 0;
    std::uint32_t time = 0;
    std::uint8_t byte7 = 0;
    std::uint8_t byte8 = 0;

    std::uint8_t Stream() const { return flags & 0x0F; }
    bool Key() const { return (flags & 0x80) != 0; }
    bool Fragmented() const { return (flags & 0x40) != 0; }
    // Fragment fields are one byte (count, number in the low four bits) up
    // to version 17, two bytes (count, number) from version 18.
    std::uint8_t FragmentNumber(std::uint8_t version) const { return version > 17 ? byte8 : (byte7 & 0x0F); }
    bool StartsFrame(std::uint8_t version) const { return !Fragmented() || FragmentNumber(version) == 0; }
};

enum class HeadRead { Packet, End, Short };

// Reads the head at the reader's position without moving it. End for a
// length of 0, or one too small to hold a head (the walk cannot go on from
// it); Short when the file ends first.
HeadRead PeekPacketHead(QsfReadAhead& reader, PacketHead& head);

} // namespace qarn::clarifex
