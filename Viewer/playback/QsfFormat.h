#pragma once

// The QSF recording format: tags, flags and the parsed forms of its records.
// All integers in a recording are little-endian.

#include <array>
#include <cstdint>

namespace qsf {

constexpr uint32_t kTagFileHeader = 0xFFFF0000;
constexpr uint32_t kTagFileProperty = 0xFFF10000;
constexpr uint32_t kTagVideoProperty = 0xFFF20000;
constexpr uint32_t kTagAudioProperty = 0xFFF30000;
constexpr uint32_t kTagIndexObject = 0xFFF40000;
constexpr uint32_t kTagAuxIndexObject = 0xFFF50000;
constexpr uint32_t kTagHeaderEnd = 0xFFF60000;
constexpr uint32_t kTagIndexBlock = 0xFFFA0000;
// Kinds the record parser reports besides the tags above.
constexpr uint32_t kKindPacket = 0xFFF70000;
constexpr uint32_t kKindUnknown = 0xFFF00000;

constexpr uint32_t kObjectHeadSize = 8;
constexpr uint32_t kShortHeadSize = 7;   // length, flags, time stamp
constexpr uint32_t kDeliveryHeadSize = 8; // short head plus the fragment byte
// Smallest packet header: short head, extension byte, text-2 length.
constexpr uint32_t kMinPacketHeaderSize = 9;
constexpr uint32_t kIndexBlockHeadSize = 10;
constexpr uint32_t kIndexEntrySize = 8;

// Packet flags (byte 2 of a packet).
constexpr uint8_t kPacketKeyFrame = 0x80;
constexpr uint8_t kPacketFragmented = 0x40;
constexpr uint8_t kPacketFlag20 = 0x20;
constexpr uint8_t kPacketSplitEncryption = 0x10;
constexpr uint8_t kPacketStreamMask = 0x0F;

// Protection flags (file property byte 0x1D).
constexpr uint8_t kProtectPassword = 0x80;
constexpr uint8_t kProtectFixedKeyAes = 0x40;
constexpr uint8_t kProtectAes = 0x20;
constexpr uint8_t kProtectScramblePrefix = 0x10;
constexpr uint8_t kProtectKeyFromPassword = 0x08;
constexpr uint8_t kProtectScramble = 0x04;
constexpr uint32_t kScramblePrefixBytes = 80;

// Versions the readers tell apart.
constexpr uint8_t kVersionSecondDigest = 16;
constexpr uint8_t kVersionAes = 17;
constexpr uint8_t kVersionWideFragments = 18;

// File offsets of the duration field by version.
constexpr uint32_t kDurationOffsetV15 = 46;
constexpr uint32_t kDurationOffsetV16 = 50;
inline uint32_t DurationFileOffset(uint8_t version)
{
    return version >= kVersionSecondDigest ? kDurationOffsetV16 : kDurationOffsetV15;
}

// Smallest header a packet with these flags can have in a file of this
// version: a fragmented packet also carries its fragment fields and frame size.
inline uint32_t MinPacketHeaderSize(uint8_t packetFlags, uint8_t version)
{
    if (!(packetFlags & kPacketFragmented))
        return kMinPacketHeaderSize;
    return kMinPacketHeaderSize + (version >= kVersionWideFragments ? 2 : 1) + 4;
}

// A compression GUID in the Windows byte layout (uint32, uint16, uint16, 8 bytes).
using Guid = std::array<uint8_t, 16>;

constexpr Guid MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4)
{
    return Guid{static_cast<uint8_t>(d1), static_cast<uint8_t>(d1 >> 8), static_cast<uint8_t>(d1 >> 16),
                static_cast<uint8_t>(d1 >> 24), static_cast<uint8_t>(d2), static_cast<uint8_t>(d2 >> 8),
                static_cast<uint8_t>(d3), static_cast<uint8_t>(d3 >> 8), d4[0], d4[1], d4[2], d4[3], d4[4],
                d4[5], d4[6], d4[7]};
}

// {C2D4878E-CCC6-461C-9D08-C5C5CD2A7FB2}
constexpr Guid kMpeg4Guid = MakeGuid(0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2});
// {50E5A76F-41DF-49E8-AC0E-A8A308F56FF4}: the camera maker's H.264 stream.
constexpr Guid kMakerH264Guid = MakeGuid(0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4});
// Packets of the maker's stream of exactly this length are never indexed.
constexpr uint32_t kMakerH264SkippedPacketLength = 297;

} // namespace qsf

// A counted text of a record; points into the parser's text buffers.
struct QsfText {
    uint8_t length = 0;
    const char* text = nullptr;
};

struct QsfFileHeader {
    uint32_t tag = 0;
    uint32_t length = 0;
};

struct QsfFileProperty {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint8_t version = 0;
    std::array<uint8_t, 8> recorderData{};
    uint16_t recorderWord = 0;
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t dayOfWeek = 0; // the whole byte; bits 0-3 are the day
    uint16_t repeatedHour = 0;
    uint8_t protection = 0;
    uint32_t keyValue = 0;
    uint32_t passwordDigest = 0;
    uint32_t secondPasswordDigest = 0;
    uint32_t duration = 0;
    uint8_t trailerByte1 = 0;
    uint8_t trailerByte2 = 0;
    uint16_t trailerWord = 0;
    uint8_t channel = 0; // the recorder byte before text 1: the camera number
    QsfText text1;
    QsfText text2;
    std::array<uint8_t, 16> iv{};
};

struct QsfVideoProperty {
    uint32_t tag = 0;
    uint32_t length = 0;
    qsf::Guid guid{};
    uint8_t streamNumber = 0;
    uint8_t fieldCoding = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::array<uint8_t, 3> recorderBytes{};
    uint16_t maskLength = 0;
    uint16_t cellCount = 0;
    const uint8_t* cells = nullptr; // one byte (0 or 1) per cell
    QsfText text1;
    QsfText text2;
};

struct QsfAudioProperty {
    uint32_t tag = 0;
    uint32_t length = 0;
    qsf::Guid guid{};
    uint8_t streamNumber = 0;
    uint16_t sampleRateDiv10 = 0;
    uint8_t recorderByte = 0;
    uint8_t channels = 0;
    uint16_t recorderWord = 0;
    QsfText text;
};

// The index object and the auxiliary object share one shape.
struct QsfIndexObject {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t value = 0;
    QsfText text;
};

struct QsfHeaderEnd {
    uint32_t tag = 0;
    uint32_t length = 0;
};

struct QsfPacketHeader {
    uint16_t totalLength = 0;
    uint8_t flags = 0;
    bool keyFrame = false;
    bool fragmented = false;
    bool flag20 = false;
    uint8_t streamNumber = 0;
    uint32_t timeStamp = 0;
    uint8_t fragmentCount = 0;
    uint8_t fragmentNumber = 0;
    uint32_t frameSize = 0;
    uint8_t extensionPresent = 0;
    uint8_t extensionA = 0;
    uint8_t extensionB = 0;
    uint16_t cellCount = 0;
    const uint8_t* cells = nullptr;
    QsfText text1;
    QsfText text2;
    uint32_t headerLength = 0;
    uint32_t payloadLength = 0;
    uint8_t* payload = nullptr; // inside the record, de-scrambled in place
};

// The last parsed form of each header object and of the last packet, as the
// record parser and the demultiplexer both keep them.
struct QsfHeaderObjects {
    QsfFileHeader fileHeader;
    QsfFileProperty fileProperty;
    QsfVideoProperty videoProperty;
    QsfAudioProperty audioProperty;
    QsfIndexObject indexObject;
    QsfIndexObject auxObject;
    QsfHeaderEnd headerEnd;
    QsfPacketHeader packet;
};

struct QsfIndexEntry {
    uint32_t offset = 0;
    uint32_t time = 0;
    bool operator==(const QsfIndexEntry&) const = default;
};
