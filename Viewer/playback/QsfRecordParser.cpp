/*
 * Turns the raw records of a recording into the typed objects in m_objects, and deciphers packet
 * payloads on the way. Order matters: the file property's version and protection decide how later
 * packets are laid out and deciphered, and the video property sets the size of their masks and the
 * length of the first AES run. The property, index and packet parsers fill a local object and
 * store it after their last bounds check, so a record that is cut off leaves the earlier object's
 * fields standing. Texts and cells are pointers into buffers of the parser, which later records
 * reuse.
 */
#include "Viewer/playback/QsfRecordParser.h"

#include "Platform/ByteReader.h"

#include <cstring>
#include <optional>

namespace {

// Reads a counted text into `buffer`; an empty text gets a null pointer.
QsfText ReadText(qarn::ByteReader& reader, std::array<char, 256>& buffer)
{
    QsfText text;
    const uint8_t n = reader.U8();
    const uint8_t* bytes = reader.View(n);
    // A text that runs past the reader also comes back empty; the caller's Ok() check tells the
    // two apart.
    if (!bytes || n == 0)
        return text;
    std::memcpy(buffer.data(), bytes, n);
    // A one-byte count is at most 255, so the terminator still fits the 256 bytes.
    buffer[n] = 0;
    text.length = n;
    text.text = buffer.data();
    return text;
}

// Expands `bits` of a mask into one byte (0 or 1) per cell.
void ExpandCells(const CBitArray& bits, std::vector<uint8_t>& cells)
{
    cells.assign(bits.GetBitCount(), 0);
    for (uint32_t i = 0; i < bits.GetBitCount(); ++i)
        bits.GetBit(i, cells[i]);
}

// A reader over the object's bytes as far as both the record and its own
// length go, with the object's tag and length read into `object`; an object
// length below its head or past the record gives no reader.
template <class Object>
std::optional<qarn::ByteReader> OpenObject(const uint8_t* record, size_t size, Object& object)
{
    qarn::ByteReader head(record, size);
    object.tag = head.U32();
    object.length = head.U32();
    if (!head.Ok() || object.length < qsf::kObjectHeadSize || object.length > size)
        return std::nullopt;
    // A second reader, because the first would let fields run on into whatever follows the object:
    // with a size of 100 and a length of 40, a read past byte 40 fails.
    qarn::ByteReader reader(record, object.length);
    reader.Skip(qsf::kObjectHeadSize);
    return reader;
}

} // namespace

// Resets the objects and the password state. The ciphers with their keys, the cell buffers and the
// mask size are left alone; Clear() drops the ciphers and the buffers.
int QsfRecordParser::Init(int enableDecrypt)
{
    m_objects = {};
    m_decryptEnabled = enableDecrypt;
    m_passwordPending = 0;
    // Makes the next password-protected file property raise a request even when its key value
    // equals the last one seen.
    m_keySeen = false;
    m_lastKeyValue = 0;
    m_derivedKeyValue = 0;
    return 1;
}

void QsfRecordParser::Clear()
{
    m_objects = {};
    m_videoCells.clear();
    m_packetCells.clear();
    m_bits.Free();
    m_cipher.Clear();
}

// The result is 1 even for a record that cannot be parsed, so callers have to look at `kind`: it
// is kKindUnknown for a record too short, malformed or with a tag not handled here.
int QsfRecordParser::ParseRecord(uint8_t* record, size_t size, uint32_t& kind)
{
    qarn::ByteReader reader(record, size);
    const uint32_t first = reader.U32();
    if (!reader.Ok()) {
        kind = qsf::kKindUnknown;
        return 1;
    }
    bool parsed = false;
    kind = first;
    // A packet has its 16-bit total length where an object has the low half of its tag, so a
    // non-zero low half means a packet: 0x0120 there is one of 288 bytes. The tags compared below
    // can match only with a low half of zero.
    if (first & 0xFFFF) {
        kind = qsf::kKindPacket;
        parsed = ParsePacketHeader(record, size);
    } else if (first == qsf::kTagFileProperty) {
        parsed = ParseFileProperty(record, size);
    } else if (first == qsf::kTagVideoProperty) {
        parsed = ParseVideoProperty(record, size);
    } else if (first == qsf::kTagAudioProperty) {
        parsed = ParseAudioProperty(record, size);
    } else if (first == qsf::kTagIndexObject) {
        parsed = ParseIndexShape(record, size, m_objects.indexObject);
    } else if (first == qsf::kTagAuxIndexObject) {
        parsed = ParseIndexShape(record, size, m_objects.auxObject);
    } else if (first == qsf::kTagHeaderEnd || first == qsf::kTagFileHeader) {
        // The end object's length may count the packets behind it: only the
        // head is read.
        const uint32_t length = reader.U32();
        parsed = reader.Ok();
        if (first == qsf::kTagHeaderEnd)
            m_objects.headerEnd = {first, length};
        else
            m_objects.fileHeader = {first, length};
    }
    if (!parsed)
        kind = qsf::kKindUnknown;
    return 1;
}

bool QsfRecordParser::ParseFileProperty(const uint8_t* record, size_t size)
{
    QsfFileProperty p;
    std::optional<qarn::ByteReader> object = OpenObject(record, size, p);
    if (!object)
        return false;
    qarn::ByteReader& r = *object;
    p.version = r.U8();
    r.Bytes(p.recorderData.data(), p.recorderData.size());
    p.recorderWord = r.U16();
    p.year = r.U16();
    p.month = r.U8();
    p.day = r.U8();
    p.hour = r.U8();
    p.minute = r.U8();
    p.second = r.U8();
    p.dayOfWeek = r.U8();
    p.repeatedHour = r.U16();
    p.protection = r.U8();
    p.keyValue = r.U32();
    p.passwordDigest = r.U32();
    // The second digest sits in the middle of the layout. Reading it from an older version, or
    // leaving it out for a newer one, would shift the duration and everything after it by four
    // bytes.
    if (p.version >= qsf::kVersionSecondDigest)
        p.secondPasswordDigest = r.U32();
    p.duration = r.U32();
    p.trailerByte1 = r.U8();
    p.trailerByte2 = r.U8();
    p.trailerWord = r.U16();
    p.channel = r.U8();
    p.text1 = ReadText(r, m_fileText1);
    p.text2 = ReadText(r, m_fileText2);
    if (p.version >= qsf::kVersionAes)
        r.Bytes(p.iv.data(), p.iv.size());
    if (!r.Ok())
        return false;
    m_objects.fileProperty = p;
    // A request still pending belongs to the previous file property; SetUpCipher raises it again
    // if this one needs a password.
    m_passwordPending = 0;
    SetUpCipher();
    return true;
}

void QsfRecordParser::SetUpCipher()
{
    const QsfFileProperty& p = m_objects.fileProperty;
    const uint8_t flags = p.protection;
    // AES wins when scramble bits are set as well: the branches below then key AES alone.
    const bool aes = flags & qsf::kProtectAes;
    const bool scrambler = (flags & qsf::kProtectScramble) ||
                           (m_dialect == QsfDialect::Viewer && (flags & (qsf::kProtectScramble | qsf::kProtectScramblePrefix)) ==
                                                                   qsf::kProtectScramblePrefix);
    if (!aes && !scrambler)
        return; // a cipher left from an earlier recording stays; the
                // fixed-key mode keys itself from the program's settings
    const bool keyFromPassword = flags & qsf::kProtectKeyFromPassword;
    if (aes) {
        m_cipher.EnsureAes();
        if (!keyFromPassword)
            m_cipher.SetAesKey(p.keyValue, p.iv);
    } else {
        m_cipher.EnsureScrambler();
        if (!keyFromPassword)
            m_cipher.SetScramblerKey(p.keyValue);
    }
    // One request per change of key value: file properties with the values 5, 5 and 9 raise it for
    // the first and the third. The second keeps the key already loaded.
    if (keyFromPassword && (!m_keySeen || p.keyValue != m_lastKeyValue)) {
        m_passwordPending = 1;
        m_keySeen = true;
        m_lastKeyValue = p.keyValue;
    }
}

// Combines the stored key value with the digest by XOR: 0x12345678 with 0x0000FFFF gives
// 0x1234A987. Without a pending request the digest is ignored. The request is not cleared here, so
// a further digest replaces the derived key, until the next file property is parsed.
void QsfRecordParser::SetPasswordDigest(uint32_t digest)
{
    if (!m_passwordPending)
        return;
    m_cipher.EnsureScrambler();
    m_cipher.EnsureAes();
    m_derivedKeyValue = m_lastKeyValue ^ digest;
    LoadDerivedKey();
}

// Relies on the file property already stored in m_objects, which picks the cipher and supplies the
// IV for AES.
void QsfRecordParser::LoadDerivedKey()
{
    if (m_objects.fileProperty.protection & qsf::kProtectAes)
        m_cipher.SetAesKey(m_derivedKeyValue, m_objects.fileProperty.iv);
    else
        m_cipher.SetScramblerKey(m_derivedKeyValue);
}

bool QsfRecordParser::ParseVideoProperty(const uint8_t* record, size_t size)
{
    QsfVideoProperty p;
    std::optional<qarn::ByteReader> object = OpenObject(record, size, p);
    if (!object)
        return false;
    qarn::ByteReader& r = *object;
    r.Bytes(p.guid.data(), p.guid.size());
    p.streamNumber = r.U8();
    p.fieldCoding = r.U8();
    p.width = r.U16();
    p.height = r.U16();
    r.Bytes(p.recorderBytes.data(), p.recorderBytes.size());
    p.maskLength = r.U16();
    // Kept in a member because ParsePacketHeader sizes the masks inside packets by it.
    m_packetMaskBits = VideoMaskBits(p);
    // Bits are rounded up to whole bytes: a 720 by 576 picture in the Enhance dialect has 45 * 36
    // = 1620 bits, stored in 203 bytes. A stored length of zero means no mask bytes at all, even
    // where the picture gives a bit count.
    const uint32_t storedMaskBytes = p.maskLength ? (m_packetMaskBits + 7) / 8 : 0;
    const uint8_t* mask = r.View(storedMaskBytes);
    p.text1 = ReadText(r, m_videoAndPacketText1);
    // The audio, index and packet texts go into this same buffer, so the characters last until the
    // next non-empty one is read. The length is stored in the object and stays right, and
    // DecryptPayload needs just that.
    p.text2 = ReadText(r, m_sharedText);
    // Has to come before the mask is loaded: a record that ends inside the mask gives no bytes to
    // load from.
    if (!r.Ok())
        return false;
    m_bits.Create(m_packetMaskBits);
    m_videoCells.assign(m_bits.GetBitCount(), 0);
    if (p.maskLength && m_bits.GetByteCount()) {
        m_bits.Load(mask);
        ExpandCells(m_bits, m_videoCells);
        p.cellCount = static_cast<uint16_t>(m_bits.GetBitCount());
        p.cells = m_videoCells.data();
    }
    m_objects.videoProperty = p;
    return true;
}

// The viewer and the search program size the mask by its byte count; the
// post-processing program by the picture, and reads that many bits (in
// whole bytes) whatever the stored count says.
uint32_t QsfRecordParser::VideoMaskBits(const QsfVideoProperty& p) const
{
    // Partial blocks at the right and bottom edges are not counted: 1920 by 1080 gives 120 * 67 =
    // 8040 bits.
    if (m_dialect == QsfDialect::Enhance)
        return uint32_t(p.width / 16) * uint32_t(p.height / 16);
    return uint32_t(p.maskLength) * 8;
}

bool QsfRecordParser::ParseAudioProperty(const uint8_t* record, size_t size)
{
    QsfAudioProperty p;
    std::optional<qarn::ByteReader> object = OpenObject(record, size, p);
    if (!object)
        return false;
    qarn::ByteReader& r = *object;
    r.Bytes(p.guid.data(), p.guid.size());
    p.streamNumber = r.U8();
    p.sampleRateDiv10 = r.U16();
    p.recorderByte = r.U8();
    p.channels = r.U8();
    p.recorderWord = r.U16();
    p.text = ReadText(r, m_sharedText);
    if (!r.Ok())
        return false;
    m_objects.audioProperty = p;
    return true;
}

// Serves both index tags, which share one layout; `out` stays as it was when parsing fails.
bool QsfRecordParser::ParseIndexShape(const uint8_t* record, size_t size, QsfIndexObject& out)
{
    QsfIndexObject p;
    std::optional<qarn::ByteReader> object = OpenObject(record, size, p);
    if (!object)
        return false;
    qarn::ByteReader& r = *object;
    p.value = r.U32();
    if (!r.Ok())
        return false;
    // The recorder writes a 12-byte object without the text byte.
    if (r.Remaining() > 0) {
        p.text = ReadText(r, m_sharedText);
        if (!r.Ok())
            return false;
    }
    out = p;
    return true;
}

bool QsfRecordParser::ParsePacketHeader(uint8_t* record, size_t size)
{
    qarn::ByteReader r(record, size);
    QsfPacketHeader p;
    p.totalLength = r.U16();
    if (p.totalLength > size)
        return false;
    // Starts again with the packet's own length as the limit, so that header fields cannot be
    // taken from a packet behind it in the same buffer. The length is then read a second time to
    // step over it.
    r = qarn::ByteReader(record, p.totalLength);
    r.U16();
    p.flags = r.U8();
    p.keyFrame = p.flags & qsf::kPacketKeyFrame;
    p.fragmented = p.flags & qsf::kPacketFragmented;
    p.flag20 = p.flags & qsf::kPacketFlag20;
    p.streamNumber = p.flags & qsf::kPacketStreamMask;
    p.timeStamp = r.U32();
    // The version comes from the last file property parsed, not from the packet, which does not
    // carry one.
    const uint8_t version = m_objects.fileProperty.version;
    if (p.fragmented) {
        if (version >= qsf::kVersionWideFragments) {
            p.fragmentCount = r.U8();
            p.fragmentNumber = r.U8();
        } else {
            // Older versions pack both numbers into one byte, count in the high half: 0x52 is a
            // count of 5 and number 2. Neither can exceed 15.
            const uint8_t both = r.U8();
            p.fragmentCount = both >> 4;
            p.fragmentNumber = both & 0x0F;
        }
        p.frameSize = r.U32();
    }
    p.extensionPresent = r.U8();
    if (p.extensionPresent) {
        p.extensionA = r.U8();
        p.extensionB = r.U8();
        const uint16_t marker = r.U16();
        // Tells only whether a mask follows; its value is not used as a size, which comes from
        // m_packetMaskBits.
        if (marker > 0) {
            m_bits.Create(m_packetMaskBits);
            const uint8_t* mask = r.View(m_bits.GetByteCount());
            if (mask && m_bits.GetByteCount()) {
                m_bits.Load(mask);
                ExpandCells(m_bits, m_packetCells);
                p.cellCount = static_cast<uint16_t>(m_bits.GetBitCount());
                p.cells = m_packetCells.data();
            }
        }
        p.text1 = ReadText(r, m_videoAndPacketText1);
    }
    p.text2 = ReadText(r, m_sharedText);
    if (!r.Ok())
        return false;
    p.headerLength = static_cast<uint32_t>(r.Position());
    // Cannot wrap below zero, since the reader was limited to totalLength and is still Ok. An
    // unfragmented packet of 1000 bytes with no extension and an empty text 2 has a header of 2 +
    // 1 + 4 + 1 + 1 = 9 bytes, leaving 991.
    p.payloadLength = p.totalLength - p.headerLength;
    if (p.payloadLength) {
        p.payload = record + p.headerLength;
        // Deciphers inside the caller's record, so parsing the same buffer twice would run the
        // cipher over plain bytes the second time.
        if (m_decryptEnabled)
            DecryptPayload(p);
    }
    m_objects.packet = p;
    return true;
}

void QsfRecordParser::DecryptPayload(QsfPacketHeader& p)
{
    const uint8_t protection = m_objects.fileProperty.protection;
    if (m_dialect == QsfDialect::Viewer) {
        m_cipher.Decrypt(p.payload, p.payloadLength,
                         {protection, m_objects.fileProperty.version, p.flags, m_objects.videoProperty.text2.length > 0});
        return;
    }
    // No prefix-only scrambling here: whatever scrambler exists takes the
    // whole payload.
    const uint8_t wholePayload = protection & static_cast<uint8_t>(~qsf::kProtectScramblePrefix);
    m_cipher.Decrypt(p.payload, p.payloadLength,
                     {wholePayload, m_objects.fileProperty.version, p.flags, m_objects.videoProperty.text2.length > 0});
    // Compares the whole protection byte, so any further flag beside this value turns the
    // fixed-key pass off. It covers stream 0 and needs a key object; without one the payload stays
    // as the call above left it.
    if (protection == qsf::kProtectFixedKeyAes && p.streamNumber == 0 && m_fixedKey)
        m_fixedKey->Decrypt(p.payload, p.payloadLength);
}
