#pragma once

// Recordings for tests, built with QsfWriter: a plain layout per version, a
// run of frames, and the malformed cases that every reader must refuse
// without harm.

#include "Viewer/playback/QsfWriter.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qsftest {

// Payload bytes that tell packets apart: byte i is (seed + i) & 0xFF.
std::vector<uint8_t> Payload(size_t size, uint8_t seed);

// One packet (or frame) of `stream` with the given payload.
QsfPacketFields Packet(uint32_t time, bool keyFrame, std::vector<uint8_t> payload, uint8_t stream = 0,
                     uint8_t extraFlags = 0);

// A closed, unprotected layout of the given version.
QsfRecordingLayout Layout(uint8_t version);

// Adds `frames` video frames 40 ms apart from time 0, a key frame every
// `keyEvery` frames, each of `fragments` packets with `payloadSize` bytes.
void AddFrames(QsfWriter& writer, int frames, int keyEvery, int fragments = 1, size_t payloadSize = 100);

// Cases of broken input, each a whole file (and maybe a sidecar).
enum class Malformed {
    FileHeaderShort,        // fewer than 8 bytes
    FileHeaderBadTag,       // first tag not the file header
    HeaderLengthPastEnd,    // L beyond the file
    HugeHeaderBlock,        // L beyond the record buffer, the bytes there
    ObjectLengthUnder8,     // the video property says 4 bytes
    ObjectLengthPastBlock,  // the video property runs past the header block
    TextPastObject,         // file property's text length past its object
    PacketLengthUnder9,     // a packet of total length 5
    PacketHeaderPastLength, // text 2 of a packet runs past its total length
    FragmentOverflow,       // frame size smaller than the fragments carry
    FragmentHugeFrameSize,  // frame size near 4 GiB
    FirstFragmentUnderHead, // a first fragment too short for its fragment fields
    FragmentUnderHead,      // a later fragment too short for its fragment fields
    TruncatedLastPacket,    // the file ends inside its last packet (unclosed)
    IndexBlockBadTag,       // index object points at bytes without the tag
    IndexBlockShort,        // count larger than the entries present
    IndexObjectPastEnd,     // index object points beyond the file
    SidecarOddSize,         // 8 * n + 3 bytes of sidecar
    IndexEntryPastEnd,      // an index block entry names an offset beyond the file
    IndexEntryInHeader,     // an index block entry names an offset inside the header block
};

std::vector<Malformed> AllMalformed();
std::string Name(Malformed which);
// Test listings show a case by its name.
void PrintTo(Malformed which, std::ostream* out);

struct MalformedFile {
    std::vector<uint8_t> recording;
    std::vector<uint8_t> sidecar; // empty: none
};
MalformedFile MakeMalformed(Malformed which);

// Little-endian patches of file bytes.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

} // namespace qsftest
