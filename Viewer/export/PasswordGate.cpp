/*
 * Decides whether a recording may be exported by testing passwords against what its header stores.
 * CheckRecordingPassword opens the file, has ReadRecordingProtection collect the flags, digests
 * and, for a protected file, the first payload bytes, then closes it and runs PasswordsFit on the
 * remembered or newly typed passwords. PasswordsFit compares digests and, where the password flag
 * is not set, also trial-decrypts a copy of the payload. The pair in use lives in the caller's
 * AcceptedPasswords, where an empty first password means that none is held.
 */
#include "Viewer/export/PasswordGate.h"

#include "Platform/ByteReader.h"
#include "Viewer/common/AesCbc.h"
#include "Viewer/common/BlockScrambler.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/common/RawFile.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/playback/QsfFormat.h"

#include <cstring>
#include <vector>

namespace qarn::exporting {

namespace {

constexpr uint32_t kIvOffset = 70;
constexpr int kTestBytes = 128;
// Records walked before the data object is given up on.
constexpr int kMaxRecords = 64;

uint32_t Digest(const std::string& text)
{
    return CEncryption::Crc32(text.data(), static_cast<int>(text.size()));
}

void Decrypt(const RecordingProtection& p, uint32_t keyValue, uint8_t* bytes)
{
    if (p.flags & qsf::kProtectAes) {
        CAesCbc aes;
        aes.SetKeyFromValue(4, &keyValue);
        aes.SetIV(p.iv.data());
        aes.Decrypt(bytes, kTestBytes);
    } else {
        CBlockScrambler scrambler;
        // The scrambler takes the key as bytes, lowest first: 0x11223344 becomes 44 33 22 11.
        uint8_t key[4];
        for (int i = 0; i < 4; ++i)
            key[i] = static_cast<uint8_t>(keyValue >> (8 * i));
        scrambler.SetKey(4, key);
        scrambler.Decrypt(bytes, kTestBytes);
    }
}

// A differing first digest gives true, a matching first with a differing second gives false, and
// when both match the value stays as the caller set it. False thus goes only with a matching first
// digest, which PasswordsFit accepts, so a rejected try never sets it.
void SetPermission(const RecordingProtection& p, uint32_t c1, uint32_t c2, bool* secondStream)
{
    if (p.version < qsf::kVersionSecondDigest || !secondStream)
        return;
    if (c1 != p.firstDigest)
        *secondStream = true;
    else if (c2 != p.secondDigest)
        *secondStream = false;
}

} // namespace

bool RecordingProtection::IsProtected() const
{
    // The key-from-password bit protects nothing alone; it counts only together with the scramble
    // or AES bit.
    const bool scrambled = flags & qsf::kProtectKeyFromPassword;
    return (flags & qsf::kProtectPassword) || (scrambled && (flags & qsf::kProtectScramble))
        || (scrambled && (flags & qsf::kProtectAes));
}

std::optional<RecordingProtection> ReadRecordingProtection(const ReadAt& read, uint64_t fileLength)
{
    uint8_t head[50] = {};
    if (read(0, head, 17) != 17)
        return std::nullopt;
    qarn::ByteReader r(head, sizeof head);
    if (r.U32() != qsf::kTagFileHeader)
        return std::nullopt;
    RecordingProtection p;
    p.version = head[16];
    // The version byte, last of the 17 read so far, tells how far to read: 17 + 33 = 50 bytes take
    // in the second digest at 46 to 49, while 17 + 29 = 46 end right behind the first digest.
    const int more = p.version >= qsf::kVersionSecondDigest ? 33 : 29;
    if (read(17, head + 17, more) != more)
        return std::nullopt;
    p.flags = head[8 + 29];
    std::memcpy(&p.keyValue, head + 8 + 30, 4);
    std::memcpy(&p.firstDigest, head + 8 + 34, 4);
    if (p.version >= qsf::kVersionSecondDigest)
        std::memcpy(&p.secondDigest, head + 8 + 38, 4);
    if (p.version >= qsf::kVersionAes && read(kIvOffset, p.iv.data(), 16) != 16)
        return std::nullopt;
    if (!p.IsProtected())
        return p;

    // The first packet: behind the data object's head.
    uint64_t at = 0;
    for (int i = 0; i < kMaxRecords; ++i) {
        uint8_t record[8];
        if (at + 8 > fileLength || read(at, record, 8) != 8)
            return std::nullopt;
        qarn::ByteReader rr(record, 8);
        const uint32_t tag = rr.U32();
        const uint32_t length = rr.U32();
        if (tag == qsf::kTagHeaderEnd) {
            uint8_t lengthBytes[2];
            if (read(at + 8, lengthBytes, 2) != 2)
                return std::nullopt;
            // The packet's length is its first two bytes, low byte first: 34 12 means 0x1234, or
            // 4660 bytes. It is checked against the file's end before a buffer of that size is
            // made.
            const size_t packetLength = size_t(lengthBytes[0]) | size_t(lengthBytes[1]) << 8;
            if (packetLength < qsf::kMinPacketHeaderSize || at + 8 + packetLength > fileLength)
                return std::nullopt;
            std::vector<uint8_t> packet(packetLength);
            if (read(at + 8, packet.data(), static_cast<int>(packetLength)) != static_cast<int>(packetLength))
                return std::nullopt;
            size_t payload = 0;
            // Fewer than 128 payload bytes fail the whole read, because the trial decryption
            // always works on the full block.
            if (!PacketPayloadOffset(packet, &payload) || packet.size() - payload < p.payload.size())
                return std::nullopt;
            std::memcpy(p.payload.data(), packet.data() + payload, p.payload.size());
            return p;
        }
        // A record shorter than its own head would never move on.
        if (length < 8)
            return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

// Reads up to 8 bytes, so the buffer must hold at least that many.
bool IsKnownStreamStart(const uint8_t* b)
{
    if (b[0] == 0 && b[1] == 0 && b[2] == 1 && (b[3] == 0xB3 || b[3] == 0xB8))
        return true;
    uint32_t w0 = 0;
    uint32_t w1 = 0;
    std::memcpy(&w0, b, 4);
    std::memcpy(&w1, b + 4, 4);
    if (w0 == 0x1F0B0000 && w1 == 0x1F0B0000)
        return true;
    return std::memcmp(b, "4HKH", 4) == 0;
}

bool PasswordsFit(const RecordingProtection& p, const std::string& first, const std::string& second,
                  bool* secondStream)
{
    const uint32_t c1 = Digest(first);
    const uint32_t c2 = p.version >= qsf::kVersionSecondDigest ? Digest(second) : 0;
    if (p.flags & qsf::kProtectPassword) {
        SetPermission(p, c1, c2, secondStream);
        return c1 == p.firstDigest;
    }
    // Decryption works in place, so it gets a copy; the stored payload must stay intact for the
    // next password tried.
    std::array<uint8_t, kTestBytes> bytes = p.payload;
    // Newer recordings take two passes over the same bytes, first with the second password's
    // digest mixed into the key, then with the first's.
    if (p.version >= qsf::kVersionSecondDigest) {
        Decrypt(p, p.keyValue ^ c2, bytes.data());
        SetPermission(p, c1, c2, secondStream);
    }
    Decrypt(p, p.keyValue ^ c1, bytes.data());
    return c1 == p.firstDigest || IsKnownStreamStart(bytes.data());
}

bool CheckRecordingPassword(const std::string& path, AcceptedPasswords& accepted, platform::Prompter& prompter,
                            bool* secondStream)
{
    if (secondStream)
        *secondStream = true;
    CRawFile file;
    if (!file.Open(path))
        return false;
    const uint64_t length = file.GetLength();
    const std::optional<RecordingProtection> p = ReadRecordingProtection(
        [&](uint64_t offset, void* buffer, int count) {
            // Seek takes a signed 32-bit offset, so anything beyond that range counts as a failed
            // read. A result of 0 is the right position only for offset 0; for any other offset it
            // is taken as failure.
            if (offset > 0x7FFFFFFF || (file.Seek(static_cast<int32_t>(offset), CRawFile::kBegin) == 0 && offset != 0))
                return 0;
            return file.Read(buffer, count);
        },
        length);
    file.Close();
    if (!p)
        return false;
    if (!p->IsProtected())
        return true;
    if (!accepted.first.empty()) {
        if (PasswordsFit(*p, accepted.first, accepted.second, secondStream))
            return true;
        accepted.first.clear();
    }
    // An empty first password uses up one of the three questions, and a cancelled one ends the
    // check at once. A pair that fits stays in `accepted` for the next file.
    for (int prompt = 1; prompt <= 3; ++prompt) {
        if (accepted.first.empty()) {
            const platform::PasswordEntry entry = prompter.AskPassword(prompt == 1 ? 1 : 2);
            if (!entry.ok)
                return false;
            accepted.first = entry.video;
            if (p->version >= qsf::kVersionSecondDigest)
                accepted.second = entry.audio;
            if (accepted.first.empty())
                continue;
        }
        if (PasswordsFit(*p, accepted.first, accepted.second, secondStream))
            return true;
        accepted.first.clear();
    }
    return false;
}

} // namespace qarn::exporting
