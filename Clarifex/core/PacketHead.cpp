/*
 * Decodes the head of the next packet by peeking only. The length is examined first, on its own
 * two bytes, because an end mark need not be followed by the rest of a head.
 */
#include "Clarifex/core/PacketHead.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfReadAhead.h"

namespace qarn::clarifex {

namespace {

constexpr std::size_t kHeadSize = 9;

} // namespace

HeadRead PeekPacketHead(QsfReadAhead& reader, PacketHead& head)
{
    qarn::ByteReader length(reader.Peek(2));
    head = PacketHead{};
    head.length = length.U16();
    if (!length.Ok())
        return HeadRead::Short;
    if (head.length < kHeadSize)
        return HeadRead::End;
    qarn::ByteReader r(reader.Peek(kHeadSize));
    r.Skip(2);
    head.flags = r.U8();
    head.time = r.U32();
    head.byte7 = r.U8();
    head.byte8 = r.U8();
    return r.Ok() ? HeadRead::Packet : HeadRead::Short;
}

} // namespace qarn::clarifex
