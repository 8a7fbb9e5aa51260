/*
 * Turns argument blocks in host byte order into big-endian command messages, and reads such
 * messages back without copying. Build checks the type, lets EncodePayload pick the fields at that
 * type's fixed offsets, then writes the head and the payload into the builder's single buffer. The
 * buffer it hands out is therefore valid only until the next Build or the end of the builder.
 * DecodeStreamCommand goes the other way: its view points into the caller's bytes, which must
 * outlive it, and PayloadU32 and PayloadU8 read fields through that view.
 */
#include "Viewer/playback/StreamCommand.h"

#include "Platform/ByteReader.h"

#include <cstring>
#include <vector>

namespace {

// Copied with memcpy, so the address needs no alignment; the value keeps the host's byte order.
uint32_t HostU32(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

uint16_t HostU16(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

class PayloadWriter {
public:
    void Bytes(const uint8_t* from, size_t n) { m_bytes.insert(m_bytes.end(), from, from + n); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    // Writes the low n bytes, highest first, whatever the host's order: 0x20007 as four bytes
    // gives 00 02 00 07.
    void Put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> m_bytes;
};

// Copies a field's leading bytes (`count` of them).
void Raw(PayloadWriter& w, const uint8_t* args, size_t offset, size_t count)
{
    w.Bytes(args + offset, count);
}

// The payload of a type from its argument block; false for unknown types.
bool EncodePayload(uint32_t type, const uint8_t* a, PayloadWriter& w)
{
    // A new type must be added both here and in IsKnownType. Build ignores the result, so a type
    // listed only there would go out with an empty payload.
    switch (type) {
    case 0x20001:
    case 0x20004:
    case 0x20008:
        Raw(w, a, 0, 1);
        return true;
    // The text field runs from offset 2 up to the number at 0x44 and need not end in a zero. The
    // text "ab" gives 00 02 61 62, then two numbers and three bytes, 15 bytes in all.
    case 0x20003: {
        constexpr size_t kTextField = 0x44 - 2;
        const auto* text = a + 2;
        const size_t n = strnlen(reinterpret_cast<const char*>(text), kTextField);
        w.U16(static_cast<uint16_t>(n));
        w.Bytes(text, n);
        w.U32(HostU32(a + 0x44));
        w.U32(HostU32(a + 0x48));
        Raw(w, a, 0x4C, 3);
        return true;
    }
    case streamcmd::kSeek:
        w.U32(HostU32(a));
        return true;
    case 0x30201:
    case 0x30403:
    case 0x30601:
    case 0x30602:
        Raw(w, a, 0, 2);
        return true;
    case 0x30202:
        Raw(w, a, 0, 4);
        return true;
    case 0x30205:
        Raw(w, a, 0, 2);
        w.U16(HostU16(a + 2));
        return true;
    // The signed length at offset 2 counts as 0 when negative; the block must hold that many bytes
    // from offset 4 on.
    case 0x30206: {
        const int16_t m = static_cast<int16_t>(HostU16(a + 2));
        const size_t n = m > 0 ? static_cast<size_t>(m) : 0;
        Raw(w, a, 0, 2);
        w.U16(static_cast<uint16_t>(n));
        w.Bytes(a + 4, n);
        return true;
    }
    case 0x30207:
        Raw(w, a, 0, 3);
        return true;
    // Here the length includes a closing zero, unlike type 0x20003: "cam" gives 00 04 63 61 6D 00.
    // The zero is written separately because a full field may have none; the text is cut at 63
    // bytes.
    case 0x60001: {
        constexpr size_t kTextField = 64;
        const size_t n = strnlen(reinterpret_cast<const char*>(a), kTextField - 1) + 1;
        w.U16(static_cast<uint16_t>(n));
        w.Bytes(a, n - 1);
        w.Bytes(reinterpret_cast<const uint8_t*>(""), 1);
        Raw(w, a, 0x40, 1);
        w.U32(HostU32(a + 0x44));
        return true;
    }
    case streamcmd::kStep:
    case streamcmd::kPlay:
        w.U32(HostU32(a));
        Raw(w, a, 4, 1);
        return true;
    default:
        return false;
    }
}

bool IsKnownType(uint32_t type)
{
    switch (type) {
    case 0x20001: case 0x20002: case 0x20003: case 0x20004: case 0x20005: case 0x20006: case 0x20007:
    case 0x20008: case 0x30201: case 0x30202: case 0x30205: case 0x30206: case 0x30207: case 0x30403:
    case 0x30601: case 0x30602: case 0x60001: case 0x60005: case 0x60007:
        return true;
    default:
        return false;
    }
}

// Build refuses these types when a block is given. Other known types may come without a block and
// then yield a bare 12-byte head.
bool TakesNoArguments(uint32_t type)
{
    return type == 0x20002 || type == 0x20005 || type == streamcmd::kStart;
}

} // namespace

// A field partly past the end also gives 0, such as offset 2 of a 4-byte payload; check
// payloadLength where a real 0 matters.
uint32_t StreamCommandView::PayloadU32(size_t offset) const
{
    qarn::ByteReader r(payload, payloadLength);
    r.Skip(offset);
    const uint32_t value = r.U32BE();
    return r.Ok() ? value : 0;
}

uint8_t StreamCommandView::PayloadU8(size_t offset) const
{
    qarn::ByteReader r(payload, payloadLength);
    r.Skip(offset);
    const uint8_t value = r.U8();
    return r.Ok() ? value : 0;
}

bool DecodeStreamCommand(const uint8_t* bytes, size_t length, StreamCommandView& out)
{
    qarn::ByteReader r(bytes, length);
    const uint32_t type = r.U32BE();
    // The head's second word is skipped unchecked, so a message with any value there is accepted.
    r.Skip(4);
    const uint32_t payloadLength = r.U32BE();
    // Comparing with what remains keeps the view inside the given bytes. Bytes after the payload
    // are ignored, and `out` stays untouched on failure.
    if (!r.Ok() || payloadLength > r.Remaining())
        return false;
    out.type = type;
    out.payloadLength = payloadLength;
    out.payload = r.View(payloadLength);
    return true;
}

int StreamCommandBuilder::Build(uint32_t type, const uint8_t* arguments, const uint8_t*& buffer, int& length)
{
    m_buffer.fill(0);
    buffer = m_buffer.data();
    // The return value is 1 on refusal too, so callers must test for length -1.
    length = -1;
    if (!IsKnownType(type) || (arguments && TakesNoArguments(type)))
        return 1;
    PayloadWriter payload;
    if (arguments)
        EncodePayload(type, arguments, payload);
    const std::vector<uint8_t>& bytes = payload.Data();
    // A payload of up to 16372 bytes fits behind the head.
    if (bytes.size() > m_buffer.size() - streamcmd::kHeadSize)
        return 1;
    PayloadWriter head;
    head.U32(type);
    head.U32(0);
    head.U32(static_cast<uint32_t>(bytes.size()));
    std::memcpy(m_buffer.data(), head.Data().data(), streamcmd::kHeadSize);
    if (!bytes.empty())
        std::memcpy(m_buffer.data() + streamcmd::kHeadSize, bytes.data(), bytes.size());
    length = static_cast<int>(streamcmd::kHeadSize + bytes.size());
    // Reached only on success; a refused command leaves the former last type.
    m_lastType = static_cast<int>(type);
    return 1;
}

void StreamCommandBuilder::Reset()
{
    m_ready = 1;
}

// Restores the state of a new builder, apart from the buffer. Reset raises only the ready flag and
// keeps the last type; Build does not consult the flag.
void StreamCommandBuilder::Prepare()
{
    m_lastType = -1;
    m_ready = 0;
}
