/*
 * Reads a recording's password fields at fixed offsets, and separately walks its header records to
 * the first media packet. The version byte comes first, because it decides how much more of the
 * file property must be present. Neither function keeps file data beyond the returned fields;
 * several reads serve just to prove that the bytes exist.
 */
#include "Viewer/playback/engine/RecordingProtection.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfFormat.h"

#include <array>
#include <vector>

namespace qarn::engine {

namespace {

constexpr uint64_t kPropertyOffset = 8;
constexpr size_t kPropertyHeadSize = 9; // tag, length, version
// Counted after the first 8 + 9 = 17 bytes: 29 more end at 46, right behind the video digest, and
// 33 more end at 50, behind the audio digest.
constexpr size_t kPropertyRestV15 = 29;
constexpr size_t kPropertyRestV16 = 33;
constexpr uint64_t kIvOffset = 70;
constexpr size_t kIvSize = 16;

} // namespace

bool RecordingProtection::IsProtected() const
{
    // A key made from the password counts only together with scrambling or AES; that flag alone
    // protects nothing.
    return (flags & qsf::kProtectPassword) != 0
        || ((flags & qsf::kProtectKeyFromPassword) && (flags & (qsf::kProtectScramble | qsf::kProtectAes)));
}

bool RecordingProtection::HasAudioRule() const
{
    return version >= qsf::kVersionSecondDigest && (flags & (qsf::kProtectPassword | qsf::kProtectKeyFromPassword));
}

std::optional<RecordingProtection> ReadProtection(IRecordingBytes& bytes)
{
    std::array<uint8_t, kPropertyOffset + kPropertyHeadSize + kPropertyRestV16> head{};
    if (!bytes.ReadAt(0, head.data(), kPropertyOffset + kPropertyHeadSize))
        return std::nullopt;
    qarn::ByteReader reader(head);
    if (reader.U32() != qsf::kTagFileHeader)
        return std::nullopt;
    RecordingProtection p;
    // Offset 8 plus a 4-byte tag and a 4-byte length puts the version at 16.
    p.version = head[16];
    const bool second = p.version >= qsf::kVersionSecondDigest;
    const size_t rest = second ? kPropertyRestV16 : kPropertyRestV15;
    if (!bytes.ReadAt(kPropertyOffset + kPropertyHeadSize, head.data() + kPropertyOffset + kPropertyHeadSize, rest))
        return std::nullopt;
    // The bytes read here are dropped; the read makes a file shorter than 70 + 16 = 86 bytes fail.
    if (p.version >= qsf::kVersionAes) {
        std::array<uint8_t, kIvSize> iv{};
        if (!bytes.ReadAt(kIvOffset, iv.data(), iv.size()))
            return std::nullopt;
    }
    // Flags lie at 37, the key value at 38, the video digest at 42 and the audio digest at 46.
    reader.Seek(37);
    p.flags = reader.U8();
    p.keyValue = reader.U32();
    p.videoDigest = reader.U32();
    const uint32_t audio = reader.U32();
    p.audioDigest = second ? audio : 0;
    return p;
}

bool WalkToFirstPacket(IRecordingBytes& bytes)
{
    uint64_t position = 0;
    for (;;) {
        std::array<uint8_t, qsf::kObjectHeadSize> head{};
        if (!bytes.ReadAt(position, head.data(), head.size()))
            return false;
        qarn::ByteReader reader(head);
        const uint32_t tag = reader.U32();
        const uint32_t length = reader.U32();
        if (tag == qsf::kTagHeaderEnd) {
            position += qsf::kObjectHeadSize;
            break;
        }
        // A record's length includes its own head, so a smaller value is malformed.
        if (length < qsf::kObjectHeadSize)
            return false;
        position += length;
    }
    std::array<uint8_t, 2> lengthWord{};
    if (!bytes.ReadAt(position, lengthWord.data(), lengthWord.size()))
        return false;
    const uint16_t packetLength = qarn::ByteReader(lengthWord).U16();
    std::vector<uint8_t> packet(packetLength);
    // Read again from the length word itself, since the packet length counts it.
    return bytes.ReadAt(position, packet.data(), packet.size());
}

} // namespace qarn::engine
