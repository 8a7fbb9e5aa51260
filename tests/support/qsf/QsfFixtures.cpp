/*
 * Builds small recordings in memory and breaks them in one chosen way at a time, so that readers
 * can be tested on bad input. MakeMalformed starts from a sound recording made by PlainWriter,
 * then patches or resizes its bytes. The places to patch come from the writer's own packet offsets
 * and index, or from a walk over the header objects, so the writer must stay alive until the patch
 * is done. A new case has to be added to the enum, to both lists here and to the switch.
 */
#include "tests/support/qsf/QsfFixtures.h"

namespace qsftest {

std::vector<uint8_t> Payload(size_t size, uint8_t seed)
{
    // Bytes wrap at 256: seed 250 gives 250 to 255, then 0, 1 and so on.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i);
    return bytes;
}

QsfPacketFields Packet(uint32_t time, bool keyFrame, std::vector<uint8_t> payload, uint8_t stream, uint8_t extraFlags)
{
    QsfPacketFields packet;
    packet.stream = stream;
    packet.time = time;
    packet.keyFrame = keyFrame;
    packet.extraFlags = extraFlags;
    packet.payload = std::move(payload);
    return packet;
}

QsfRecordingLayout Layout(uint8_t version)
{
    QsfRecordingLayout layout;
    layout.version = version;
    return layout;
}

void AddFrames(QsfWriter& writer, int frames, int keyEvery, int fragments, size_t payloadSize)
{
    // keyEvery must not be 0, as it divides the frame number. Six frames with keyEvery 3 make
    // frames 0 and 3 key frames, at 0 and 120 ms, and the last frame lies at 200 ms. The frame
    // number seeds the payload, so two neighbouring frames differ in every byte.
    for (int i = 0; i < frames; ++i) {
        QsfPacketFields frame;
        frame.time = static_cast<uint32_t>(i * 40);
        frame.keyFrame = i % keyEvery == 0;
        frame.payload = Payload(payloadSize, static_cast<uint8_t>(i));
        writer.AddFrame(frame, fragments);
    }
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    // The vector is not grown: both bytes must already lie inside it.
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12. All four bytes must already exist.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<Malformed> AllMalformed()
{
    return {Malformed::FileHeaderShort,     Malformed::FileHeaderBadTag,      Malformed::HeaderLengthPastEnd,
            Malformed::HugeHeaderBlock,     Malformed::ObjectLengthUnder8,    Malformed::ObjectLengthPastBlock,
            Malformed::TextPastObject,      Malformed::PacketLengthUnder9,    Malformed::PacketHeaderPastLength,
            Malformed::FragmentOverflow,    Malformed::FragmentHugeFrameSize, Malformed::FirstFragmentUnderHead,
            Malformed::FragmentUnderHead,   Malformed::TruncatedLastPacket,
            Malformed::IndexBlockBadTag,    Malformed::IndexBlockShort,       Malformed::IndexObjectPastEnd,
            Malformed::SidecarOddSize,      Malformed::IndexEntryPastEnd,     Malformed::IndexEntryInHeader};
}

std::string Name(Malformed which)
{
    // Indexed by the enum's value, so the names must stand in the order in which Malformed
    // declares its cases.
    static const char* const names[] = {
        "FileHeaderShort",     "FileHeaderBadTag",      "HeaderLengthPastEnd", "HugeHeaderBlock",
        "ObjectLengthUnder8",  "ObjectLengthPastBlock", "TextPastObject",      "PacketLengthUnder9",
        "PacketHeaderPastLength", "FragmentOverflow",   "FragmentHugeFrameSize", "FirstFragmentUnderHead",
        "FragmentUnderHead",   "TruncatedLastPacket",
        "IndexBlockBadTag",    "IndexBlockShort",       "IndexObjectPastEnd",  "SidecarOddSize",
        "IndexEntryPastEnd",   "IndexEntryInHeader"};
    return names[static_cast<int>(which)];
}

void PrintTo(Malformed which, std::ostream* out)
{
    *out << Name(which);
}

namespace {

// Offset of the header object with `tag`, found by walking the header block.
size_t ObjectOffset(const std::vector<uint8_t>& file, uint32_t tag)
{
    // The first object follows the 8 bytes of file tag and header length. Each object starts with
    // a 4-byte tag and a 2-byte length that counts the whole object, so adding the length leads to
    // the next one. The walk needs sound lengths, since a length of 0 would never advance; callers
    // therefore look up the offset before they patch.
    size_t at = 8;
    while (at + 8 <= file.size()) {
        const uint32_t t = uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                           uint32_t(file[at + 3]) << 24;
        const uint32_t length = uint32_t(file[at + 4]) | uint32_t(file[at + 5]) << 8;
        if (t == tag)
            return at;
        at += length;
    }
    // No object can start at 0, so 0 means that the tag was not found.
    return 0;
}

QsfWriter PlainWriter(int fragments = 1, bool closed = true)
{
    QsfRecordingLayout layout = Layout(18);
    layout.closed = closed;
    QsfWriter writer(layout);
    AddFrames(writer, 6, 3, fragments);
    return writer;
}

} // namespace

MalformedFile MakeMalformed(Malformed which)
{
    // These cases need several packets per frame: with three, packet 0 is the first fragment of
    // frame 0 and packet 1 a later fragment of the same frame.
    const bool fragmented = which == Malformed::FragmentOverflow || which == Malformed::FragmentHugeFrameSize ||
                            which == Malformed::FirstFragmentUnderHead || which == Malformed::FragmentUnderHead;
    QsfWriter writer = PlainWriter(fragmented ? 3 : 1, which != Malformed::TruncatedLastPacket);
    MalformedFile out{writer.Build(), {}};
    std::vector<uint8_t>& f = out.recording;
    const size_t first = writer.FirstPacketOffset();
    // Takes the index block to be the last bytes of the file: a head of 10 bytes and 8 for each
    // entry, so two entries put it 26 bytes before the end. Only the index block cases use this
    // offset.
    const size_t blockOffset = first + (f.size() - first) - (10 + 8 * writer.Index().size());
    switch (which) {
    case Malformed::FileHeaderShort:
        f.resize(5);
        break;
    case Malformed::FileHeaderBadTag:
        Put32(f, 0, 0x12345678);
        break;
    case Malformed::HeaderLengthPastEnd:
        Put32(f, 4, static_cast<uint32_t>(f.size() + 100));
        break;
    case Malformed::HugeHeaderBlock:
        Put32(f, 4, 5000);
        // The file is padded beyond the claimed 5000 bytes, so the header's size is the fault and
        // not a missing end of file.
        f.resize(std::max<size_t>(f.size(), 6000), 0x11);
        break;
    case Malformed::ObjectLengthUnder8:
        Put32(f, ObjectOffset(f, qsf::kTagVideoProperty) + 4, 4);
        break;
    case Malformed::ObjectLengthPastBlock:
        Put32(f, ObjectOffset(f, qsf::kTagVideoProperty) + 4, 0x7000);
        break;
    case Malformed::TextPastObject:
        // The title length byte of the file property (object offset 51 from version 16).
        f[8 + 51] = 250;
        break;
    case Malformed::PacketLengthUnder9:
        Put16(f, writer.PacketOffsets()[1], 5);
        break;
    case Malformed::PacketHeaderPastLength:
        // Text 2 length byte of the second packet (offset 8: unfragmented).
        f[writer.PacketOffsets()[1] + 8] = 200;
        break;
    case Malformed::FragmentOverflow:
        // Offset 9 holds the frame size. The three fragments carry 100 bytes together, more than
        // the 20 claimed here.
        Put32(f, writer.PacketOffsets()[0] + 9, 20);
        break;
    case Malformed::FragmentHugeFrameSize:
        Put32(f, writer.PacketOffsets()[0] + 9, 0xFFFFFFF0);
        break;
    case Malformed::FirstFragmentUnderHead:
        // 12 bytes: room for the short head and one more, not for the 15 of
        // a version-18 fragment header.
        Put16(f, writer.PacketOffsets()[0], 12);
        break;
    case Malformed::FragmentUnderHead:
        Put16(f, writer.PacketOffsets()[1], 12);
        break;
    case Malformed::TruncatedLastPacket:
        // The last packet carries 100 payload bytes and no index block follows in an unclosed
        // file, so cutting 30 bytes ends inside that packet.
        f.resize(f.size() - 30);
        break;
    case Malformed::IndexBlockBadTag:
        Put32(f, blockOffset, 0xFFFB0000);
        break;
    case Malformed::IndexBlockShort:
        // The count follows the 8 bytes before it in the head; 500 entries would need 4000 bytes.
        Put16(f, blockOffset + 8, 500);
        break;
    case Malformed::IndexObjectPastEnd:
        Put32(f, ObjectOffset(f, qsf::kTagIndexObject) + 8, static_cast<uint32_t>(f.size() + 1000));
        break;
    case Malformed::IndexEntryPastEnd:
        // Patches the second entry and leaves the first one sound.
        Put32(f, blockOffset + qsf::kIndexBlockHeadSize + qsf::kIndexEntrySize, static_cast<uint32_t>(f.size() + 1000));
        break;
    case Malformed::IndexEntryInHeader:
        Put32(f, blockOffset + qsf::kIndexBlockHeadSize, 8);
        break;
    case Malformed::SidecarOddSize:
        out.sidecar = writer.BuildSidecar();
        out.sidecar.insert(out.sidecar.end(), {1, 2, 3});
        break;
    }
    return out;
}

} // namespace qsftest
