/*
 * Builds the pieces of the stream as separate byte vectors. VideoPack and AudioPack each start
 * with a pack header and wrap their payload through PutPes and PutPacket, taking the clock
 * reference and the presentation time from the same millisecond value. Nothing is kept between
 * calls, so the caller supplies the order and the times.
 */
#include "tools/hikstream/HikStream.h"

#include <algorithm>

namespace hikstream {
namespace {

void PutLe16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(Bytes& out, uint32_t v)
{
    PutLe16(out, static_cast<uint16_t>(v));
    PutLe16(out, static_cast<uint16_t>(v >> 16));
}

void PutBe16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutStartCode(Bytes& out, uint8_t id)
{
    out.insert(out.end(), { 0x00, 0x00, 0x01, id });
}

uint64_t Clock90k(uint32_t timeMs)
{
    // Widened before multiplying, since 32 bits would overflow after about 13 hours. The clock
    // fields keep the low 33 bits, so written times wrap after about 26.5 hours.
    return uint64_t { timeMs } * 90;
}

// MPEG-2 pack header: system clock reference, mux rate, no stuffing.
void PutPackHeader(Bytes& out, uint32_t timeMs)
{
    const uint64_t scr = Clock90k(timeMs);
    PutStartCode(out, 0xBA);
    // The 33 clock bits are spread over five bytes around marker bits that must be 1: 1000 ms is
    // 90,000 ticks and gives 44 00 16 FC 84.
    out.push_back(static_cast<uint8_t>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
    out.push_back(static_cast<uint8_t>(scr >> 20));
    out.push_back(static_cast<uint8_t>(0x04 | ((scr >> 12) & 0xF8) | ((scr >> 13) & 0x03)));
    out.push_back(static_cast<uint8_t>(scr >> 5));
    out.push_back(static_cast<uint8_t>(0x04 | ((scr << 3) & 0xF8)));
    out.push_back(0x01); // SCR extension 0, marker
    const uint32_t muxRate = 6106;
    out.push_back(static_cast<uint8_t>(muxRate >> 14));
    out.push_back(static_cast<uint8_t>(muxRate >> 6));
    out.push_back(static_cast<uint8_t>(((muxRate << 2) & 0xFC) | 0x03));
    out.push_back(0xF8); // reserved bits, stuffing length 0
}

void PutPacket(Bytes& out, uint8_t id, std::span<const uint8_t> body)
{
    PutStartCode(out, id);
    // The length field has 16 bits, so callers keep the body within 65,535 bytes.
    PutBe16(out, static_cast<uint16_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

void PutSystemHeaderAndStreamMap(Bytes& out)
{
    PutPacket(out, 0xBB, Bytes { 0x80, 0x5F, 0x49, 0x04, 0xE1, 0xFF, 0xE0, 0xE0, 0x80, 0xC0, 0xC0, 0x08 });
    // Stream map: current/next, version, no program info, video (0x1B H.264) on E0, audio on C0, CRC.
    PutPacket(out, 0xBC, Bytes { 0xE0, 0xFF, 0x00, 0x00, 0x00, 0x08, 0x1B, 0xE0, 0x00, 0x00, 0x90, 0xC0,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 });
}

// A PES packet with an MPEG-2 header, with or without a presentation time.
void PutPes(Bytes& out, uint8_t id, std::span<const uint8_t> payload, const uint64_t* pts)
{
    // The third byte counts the optional header bytes that follow: five for a presentation time,
    // otherwise none.
    Bytes body { 0x80, static_cast<uint8_t>(pts ? 0x80 : 0x00), static_cast<uint8_t>(pts ? 5 : 0) };
    if (pts) {
        const uint64_t t = *pts;
        // For 90,000 ticks these five bytes are 21 00 05 BF 21; the low bit of the first, third
        // and fifth is a marker.
        body.push_back(static_cast<uint8_t>(0x21 | ((t >> 29) & 0x0E)));
        body.push_back(static_cast<uint8_t>(t >> 22));
        body.push_back(static_cast<uint8_t>(0x01 | ((t >> 14) & 0xFE)));
        body.push_back(static_cast<uint8_t>(t >> 7));
        body.push_back(static_cast<uint8_t>(0x01 | ((t << 1) & 0xFE)));
    }
    body.insert(body.end(), payload.begin(), payload.end());
    PutPacket(out, id, body);
}

} // namespace

Bytes FileHeader(uint16_t width, uint16_t height)
{
    Bytes header { 'I', 'M', 'K', 'H', 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00 };
    header.resize(28, 0);
    PutLe16(header, width);
    PutLe16(header, height);
    header.resize(kFileHeaderSize, 0);
    return header;
}

Bytes VideoPack(std::span<const uint8_t> annexB, uint32_t timeMs, bool keyFrame, size_t maxPayload)
{
    Bytes out;
    PutPackHeader(out, timeMs);
    if (keyFrame)
        PutSystemHeaderAndStreamMap(out);
    const uint64_t pts = Clock90k(timeMs);
    // The upper bound leaves room for the 3 header bytes and 5 time bytes that share the 16-bit
    // length; the lower bound keeps the loop advancing. With 4000, a 9000-byte picture becomes
    // payloads of 4000, 4000 and 1000 bytes.
    maxPayload = std::clamp<size_t>(maxPayload, 1, 0xFFFF - 8);
    for (size_t offset = 0; offset < annexB.size(); offset += maxPayload) {
        const auto piece = annexB.subspan(offset, std::min(maxPayload, annexB.size() - offset));
        PutPes(out, 0xE0, piece, offset == 0 ? &pts : nullptr);
    }
    return out;
}

Bytes AudioPack(std::span<const uint8_t> audio, uint32_t timeMs)
{
    Bytes out;
    PutPackHeader(out, timeMs);
    const uint64_t pts = Clock90k(timeMs);
    // Audio is not split over packets: bytes past 65,527 are left out.
    PutPes(out, 0xC0, audio.first(std::min<size_t>(audio.size(), 0xFFFF - 8)), &pts);
    return out;
}

Bytes RecorderBlock(uint32_t size)
{
    Bytes block { 0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F };
    // Little-endian, unlike the packet lengths: 1000 is stored as E8 03 00 00.
    PutLe32(block, size);
    PutLe32(block, 0);
    return block;
}

} // namespace hikstream
