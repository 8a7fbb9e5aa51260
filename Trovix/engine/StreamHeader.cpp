/*
 * Builds the header bytes that precede a stream's first frame, copying them from the payload when
 * it opens with a recognised header and from fixed tables otherwise. BuildStreamHeader picks the
 * source by guid, payload start and header length, and RowFor turns the picture size into a row
 * number. That number indexes kTableA, kTableBFirstRows and kTableC alike, so their rows must keep
 * one common size order.
 */
#include "Trovix/engine/StreamHeader.h"

#include <algorithm>
#include <cstring>

namespace qarn::trovix {

namespace {

using Row = std::array<uint8_t, 32>;

// In an MPEG sequence header a, b and c pack a 12-bit width and a 12-bit height: 0x2D, 0x01, 0xE0
// reads as 0x2D0 by 0x1E0, 720 x 480.
constexpr Row SequenceRow(uint8_t a, uint8_t b, uint8_t c)
{
    return Row{0x00, 0x00, 0x01, 0xB3, a, b, c, 0x85, 0x01, 0x00, 0x20, 0xA4};
}

constexpr Row SizeRow(uint16_t width, uint16_t height)
{
    return Row{0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F, uint8_t(width), uint8_t(width >> 8),
               uint8_t(height), uint8_t(height >> 8)};
}

constexpr std::array<Row, 8> kTableA = {SequenceRow(0x14, 0x00, 0xF0), SequenceRow(0x28, 0x00, 0xF0),
                                        SequenceRow(0x28, 0x01, 0xE0), SequenceRow(0x2D, 0x01, 0xE0),
                                        SequenceRow(0x2D, 0x00, 0xF0), SequenceRow(0x2C, 0x01, 0xE0),
                                        SequenceRow(0x2C, 0x00, 0xF0), SequenceRow(0x16, 0x00, 0xF0)};

constexpr std::array<Row, 3> kTableBFirstRows = {
    Row{0x00, 0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x27, 0x24, 0x9F, 0x20, 0x00, 0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A,
        0x00, 0x01},
    Row{0x00, 0x00, 0x01, 0xB3, 0x28, 0x00, 0xF0, 0x27, 0x24, 0x9F, 0x20, 0x00, 0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A,
        0x00, 0x01},
    Row{0x00, 0x00, 0x01, 0xB3, 0x28, 0x01, 0xE0, 0x24, 0x0E, 0xA6, 0x23, 0x80, 0x00, 0x00, 0x01, 0xB5, 0x14, 0x82,
        0x00, 0x01}};

constexpr std::array<Row, 8> kTableC = {SizeRow(320, 240), SizeRow(640, 240), SizeRow(640, 480), SizeRow(720, 480),
                                        SizeRow(720, 240), SizeRow(704, 480), SizeRow(704, 240), SizeRow(352, 240)};

// Wider and taller sizes are tested first, since a 720 x 480 picture would pass the later tests
// too. 704 x 576 gives row 5 (704 x 480); anything under 352 wide or 240 high gives row 0.
int RowFor(int width, int height)
{
    if (width >= 720 && height >= 480)
        return 3;
    if (width >= 720 && height >= 240)
        return 4;
    if (width >= 704 && height >= 480)
        return 5;
    if (width >= 704 && height >= 240)
        return 6;
    if (width >= 640 && height >= 480)
        return 2;
    if (width >= 640 && height >= 240)
        return 1;
    if (width >= 352 && width < 640 && height >= 240)
        return 7;
    return 0;
}

bool StartsWithSizeMarkers(const uint8_t* payload, uint32_t length)
{
    static constexpr uint8_t kMarkers[8] = {0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F};
    // The length test comes first, so memcmp stays inside the payload and the caller's 16-byte
    // copy is complete.
    return length >= 16 && std::memcmp(payload, kMarkers, sizeof kMarkers) == 0;
}

} // namespace

StreamHeader BuildStreamHeader(const qsf::Guid& guid, const uint8_t* payload, uint32_t payloadLength,
                               uint32_t headerLength, int width, int height)
{
    StreamHeader header;
    header.length = std::min<uint32_t>(headerLength, header.bytes.size());
    const int row = RowFor(width, height);
    auto copyFromPayload = [&](uint32_t n) {
        std::memcpy(header.bytes.data(), payload, std::min({n, payloadLength, uint32_t(header.bytes.size())}));
    };
    auto copyRow = [&](const Row& r) { std::copy(r.begin(), r.end(), header.bytes.begin()); };
    if (guid == qsf::kMpeg4Guid) {
        header.length = 16;
        if (StartsWithSizeMarkers(payload, payloadLength))
            copyFromPayload(16);
        else
            copyRow(kTableC[row]);
    } else if (payloadLength > 3 && payload[3] == 0xB3) {
        copyFromPayload(header.length);
    } else if (header.length == 16) {
        copyRow(kTableA[row]);
    } else {
        // Rows 3 to 7 have no longer form here, so they use the 12 bytes of kTableA with zeros
        // after them.
        copyRow(row < 3 ? kTableBFirstRows[row] : kTableA[row]);
    }
    return header;
}

} // namespace qarn::trovix
