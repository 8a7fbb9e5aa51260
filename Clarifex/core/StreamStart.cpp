/*
 * Judges the first video payload of a recording and builds the configuration bytes that go before
 * its first frame. Mpeg4ConfigHeader makes a 16-byte header from the payload or from fixed words,
 * and ConfigurationBytes then cuts or pads it to the wanted length.
 */
#include "Clarifex/core/StreamStart.h"

#include "Platform/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace qarn::clarifex {

namespace {

// Stored low byte first this is 00 00 0B 1F, the pattern Mpeg4ConfigHeader writes twice.
constexpr std::uint32_t kFrameHeaderWord = 0x1F0B0000;

bool StartsWithFrameHeader(std::span<const std::uint8_t> payload)
{
    qarn::ByteReader r(payload);
    const std::uint32_t first = r.U32();
    const std::uint32_t second = r.U32();
    return r.Ok() && first == kFrameHeaderWord && second == kFrameHeaderWord;
}

struct SizeRow {
    std::uint16_t width, height;
};

// The first matching row wins, so the order from large to small matters: 704 x 288 misses the
// 480-line row and gets 704 x 240. Any picture lower than 240 lines ends at 320 x 240, however
// wide it is.
SizeRow TableRowFor(std::uint16_t w, std::uint16_t h)
{
    if (w >= 720 && h >= 480)
        return {720, 480};
    if (w >= 720 && h >= 240)
        return {720, 240};
    if (w >= 704 && h >= 480)
        return {704, 480};
    if (w >= 704 && h >= 240)
        return {704, 240};
    if (w >= 640 && h >= 480)
        return {640, 480};
    if (w >= 640 && h >= 240)
        return {640, 240};
    if (w >= 352 && w < 640 && h >= 240)
        return {352, 240};
    return {320, 240};
}

void Put16(std::array<std::uint8_t, 16>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

bool IsAcceptableFirstPayload(std::span<const std::uint8_t> payload, bool motionJpegClass)
{
    // Positions past the end give -1, which equals no byte value, so a short or empty payload
    // simply matches nothing.
    const auto at = [&](std::size_t i) { return i < payload.size() ? payload[i] : -1; };
    const int b3 = at(3);
    const bool known = b3 == 0xB8 || b3 == 0xB3 || b3 == 0x48 || b3 == 0xB0 || StartsWithFrameHeader(payload) ||
                       (at(0) == 0x34 && at(1) == 0x48 && at(2) == 0x4B) || at(2) == 0x01;
    if (known || !motionJpegClass)
        return true;
    return at(0) == 0xFF && at(1) == 0xD8;
}

std::array<std::uint8_t, 16> Mpeg4ConfigHeader(std::span<const std::uint8_t> payload, std::uint16_t width,
                                               std::uint16_t height)
{
    std::array<std::uint8_t, 16> header{};
    if (StartsWithFrameHeader(payload) && payload.size() >= header.size()) {
        std::copy_n(payload.begin(), header.size(), header.begin());
    } else {
        const std::uint8_t words[8] = {0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F};
        std::memcpy(header.data(), words, sizeof words);
        const SizeRow row = TableRowFor(width, height);
        Put16(header, 8, row.width);
        Put16(header, 10, row.height);
    }
    // Runs for both branches, so bytes 8 to 11 end up with the caller's size, low byte first: 720
    // x 576 is stored as D0 02 40 02. Bytes 12 to 15 stay the payload's own, or zero.
    Put16(header, 8, width);
    Put16(header, 10, height);
    return header;
}

std::vector<std::uint8_t> ConfigurationBytes(const std::array<std::uint8_t, 16>& header, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length, 0);
    // A length of 20 gives the 16 header bytes and four zeros, a length of 8 only the first eight,
    // and 0 an empty vector.
    std::copy_n(header.begin(), std::min(length, header.size()), bytes.begin());
    return bytes;
}

} // namespace qarn::clarifex
