// Stream-header size probes, the recorder's chunk headers and the delivered
// size rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/ChunkHeaders.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/DeliveredSize.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/ProbeStreamSize.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes bits most significant first, and exponential-Golomb codes.
class BitWriter {
public:
    // Emits the low count bits of value, highest first. Counts above 32 are allowed for long zero
    // fields such as the 79-bit one in Mpeg4Vol; the test on i also avoids a shift by 32 or more,
    // which is undefined for a 32-bit value.
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            PutBit(i < 32 ? (value >> i) & 1u : 0u); // wider fields are zero-extended
        }
    }
    // Writes value + 1 in binary behind as many zeros as it has bits after its leading one. Value
    // 3 becomes 4, binary 100, so the output is 00100; value 0 is the single bit 1.
    void PutUe(uint32_t value)
    {
        const uint64_t code = uint64_t{value} + 1;
        int bits = 0;
        while ((code >> bits) > 1) {
            ++bits;
        }
        Put(0, bits);
        Put(static_cast<uint32_t>(code), bits + 1);
    }
    // Fills the last byte with zero bits until m_used wraps to 0, so the result is whole bytes.
    Bytes Finish()
    {
        while (m_used != 0) {
            PutBit(0);
        }
        return m_bytes;
    }

private:
    // m_used is the number of bits already taken in the last byte. At 0 a fresh byte is appended
    // first; otherwise the bit lands at position 7 - m_used.
    void PutBit(uint32_t bit)
    {
        if (m_used == 0) {
            m_bytes.push_back(0);
        }
        m_bytes.back() |= static_cast<uint8_t>(bit << (7 - m_used));
        m_used = (m_used + 1) % 8;
    }
    Bytes m_bytes;
    int m_used = 0;
};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A video object layer header with the given shape and size.
Bytes Mpeg4Vol(uint32_t shape, uint32_t width, uint32_t height)
{
    // The optional branches are switched on (extended aspect ratio, control parameters, buffer
    // parameters, fixed rate) so the size sits behind as many skippable fields as possible. A
    // reader that gets one field's width wrong arrives at the wrong bit for the size.
    BitWriter bits;
    bits.Put(0, 1);    // random_accessible_vol
    bits.Put(1, 8);    // video_object_type_indication
    bits.Put(1, 1);    // is_object_layer_identifier
    bits.Put(2, 4);    // verid
    bits.Put(1, 3);    // priority
    bits.Put(15, 4);   // aspect_ratio_info: extended
    bits.Put(12, 8);
    bits.Put(11, 8);
    bits.Put(1, 1);    // vol_control_parameters
    bits.Put(1, 2);
    bits.Put(1, 1);
    bits.Put(1, 1);    // vbv_parameters
    bits.Put(0, 79);
    bits.Put(shape, 2);
    bits.Put(1, 1);
    bits.Put(30000, 16);
    bits.Put(1, 1);
    bits.Put(1, 1);    // fixed_vop_rate
    // The width of this field follows from the resolution of 30000 above: 14 bits reach 16383, 15
    // bits reach 32767. Changing the resolution may mean changing the 15.
    bits.Put(1001, 15); // 15 bits hold 29999
    bits.Put(1, 1);
    bits.Put(width, 13);
    bits.Put(1, 1);
    bits.Put(height, 13);
    bits.Put(1, 1);
    return Concat({{0x00, 0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0x20}, bits.Finish()});
}

Bytes JpegWithSegments(std::initializer_list<Bytes> segments)
{
    Bytes jpeg = {0xFF, 0xD8};
    for (const Bytes& segment : segments) {
        jpeg.insert(jpeg.end(), segment.begin(), segment.end());
    }
    // Zero bytes after the last segment keep a frame header from ending exactly at the end of the
    // chunk.
    jpeg.resize(jpeg.size() + 40, 0x00);
    return jpeg;
}

Bytes JpegFrameSegment(uint8_t marker, uint16_t width, uint16_t height)
{
    // The length 0x0011 is 17: two length bytes, one precision byte, four size bytes, one
    // component count and three components of three bytes. Height comes before width, each with
    // its high byte first.
    return {0xFF, marker, 0x00, 0x11, 0x08, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
            uint8_t(width), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
}

Bytes DqtSegment()
{
    // The length 0x43 is 67: two length bytes, one table byte and 64 entries. A probe has to step
    // over these to reach the frame segment behind them.
    Bytes segment = {0xFF, 0xDB, 0x00, 0x43, 0x00};
    segment.resize(segment.size() + 64, 0x01);
    return segment;
}

Bytes H263Standard(uint32_t format)
{
    BitWriter bits;
    // In 22 bits, 0x20 is sixteen zeros, a one and five zeros: the picture start code. The 3-bit
    // format further on selects a fixed size, such as 4 for 704x576 or 1 for 128x96.
    bits.Put(0x20, 22);
    bits.Put(5, 8);
    bits.Put(2, 2);
    bits.Put(0, 3);
    bits.Put(format, 3);
    bits.Put(0, 16);
    return bits.Finish();
}

Bytes H263Custom(uint32_t widthIndication, uint32_t heightIndication)
{
    BitWriter bits;
    bits.Put(0x20, 22);
    bits.Put(5, 8);
    bits.Put(2, 2);
    bits.Put(0, 3);
    bits.Put(7, 3);  // extended PTYPE
    bits.Put(1, 3);  // UFEP
    bits.Put(6, 3);  // custom source format
    bits.Put(0, 1 + 1 + 4 + 1 + 4);
    bits.Put(0x8, 4);
    bits.Put(0, 3 + 3);
    bits.Put(1, 3);
    bits.Put(0, 1);  // CPM
    bits.Put(2, 4);  // pixel aspect ratio
    // Width is (indication + 1) * 4 and height is indication * 4, so 175 and 120 give 704x480. The
    // one bit between them keeps the two fields apart and has to be skipped.
    bits.Put(widthIndication, 9);
    bits.Put(1, 1);
    bits.Put(heightIndication, 9);
    bits.Put(0, 16);
    return bits.Finish();
}

// An SPS with chroma fields (8-bit High profile unless said otherwise) of the
// given macroblock size and bottom crop.
Bytes H264Sps(uint32_t widthInMbs, uint32_t heightInMbs, uint32_t bottomCrop, uint32_t profile = 100,
              uint32_t bitDepthMinus8 = 0)
{
    BitWriter bits;
    bits.Put(0x67, 8);
    bits.Put(profile, 8);
    bits.Put(0, 8);
    bits.Put(40, 8);
    bits.PutUe(0);  // seq_parameter_set_id
    bits.PutUe(1);  // chroma_format_idc
    bits.PutUe(bitDepthMinus8);
    bits.PutUe(bitDepthMinus8);
    bits.Put(0, 1);
    bits.Put(0, 1); // no scaling matrix
    bits.PutUe(0);  // log2_max_frame_num_minus4
    bits.PutUe(0);  // pic_order_cnt_type
    // Order count type 0 brings this extra field; the baseline header in the emulation test uses
    // type 2 and has none.
    bits.PutUe(2);
    bits.PutUe(1);
    bits.Put(0, 1);
    // Sizes are stored as macroblocks minus one: 120 is written as 119 and read back as 120 * 16 =
    // 1920.
    bits.PutUe(widthInMbs - 1);
    bits.PutUe(heightInMbs - 1);
    bits.Put(1, 1); // frame_mbs_only_flag
    bits.Put(1, 1);
    bits.Put(bottomCrop != 0 ? 1 : 0, 1);
    if (bottomCrop != 0) {
        bits.PutUe(0);
        bits.PutUe(0);
        bits.PutUe(0);
        // The crop counts units of two luma rows here, so 68 macroblocks give 1088 rows and a
        // bottom crop of 4 takes off 8, leaving 1080.
        bits.PutUe(bottomCrop);
    }
    bits.Put(1, 1);
    return Concat({{0x00, 0x00, 0x00, 0x01}, bits.Finish()});
}

// A width and height of 0 mean that no size is expected from the chunk.
struct ProbeCase {
    const char* name;
    int32_t kind;
    Bytes chunk;
    uint16_t width;
    uint16_t height;
};

TEST(StreamSizeProbe, ReadsTheSizeOfEachStreamSyntax)
{
    const Bytes idr = {0x00, 0x00, 0x00, 0x01, 0x65, 0x88, 0x84, 0x00};
    const ProbeCase cases[] = {
        {"mpeg4 rectangular", 0, Mpeg4Vol(0, 704, 576), 704, 576},
        {"mpeg4 binary only", 0, Mpeg4Vol(2, 704, 576), 0, 0},
        {"mpeg4 no layer", 0, Bytes(64, 0x00), 0, 0},
        {"jpeg after dqt", 1, JpegWithSegments({DqtSegment(), JpegFrameSegment(0xC0, 640, 480)}), 640, 480},
        {"jpeg 16 bytes in", 1, Concat({Bytes(16, 0x77), JpegWithSegments({JpegFrameSegment(0xC0, 352, 288)})}), 352,
         288},
        {"jpeg progressive", 1, JpegWithSegments({DqtSegment(), JpegFrameSegment(0xC2, 640, 480)}), 0, 0},
        {"jpeg too short", 1, Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11}, 0, 0},
        {"h263 format 4", 2, H263Standard(4), 704, 576},
        {"h263 format 1", 3, H263Standard(1), 128, 96},
        {"h263 format 0", 2, H263Standard(0), 0, 0},
        {"h263 custom 704x480", 2, H263Custom(175, 120), 704, 480},
        {"h264 1080 cropped", 4, Concat({H264Sps(120, 68, 4), idr}), 1920, 1080},
        {"h264 early high 4:4:4, 10 bits", 4, H264Sps(44, 36, 0, 144, 2), 704, 576},
        {"h264 last sps wins", 4, Concat({H264Sps(22, 18, 0), H264Sps(44, 36, 0)}), 704, 576},
        {"h264 above 8192", 4, H264Sps(600, 10, 0), 0, 0},
        {"h264 no sps", 4, idr, 0, 0},
    };
    for (const ProbeCase& c : cases) {
        // Starting from 1 shows that a 0 was written by the probe. Finding no size still counts as
        // CODEC_OK, so callers have to look at the size as well as the code.
        uint16_t width = 1;
        uint16_t height = 1;
        EXPECT_EQ(ProbeStreamSize(c.kind, c.chunk.data(), static_cast<int32_t>(c.chunk.size()), width, height),
                  CODEC_OK)
            << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

// Inserts the emulation-prevention byte 03 after two 00 before a byte 00 to 03.
Bytes Escape(const Bytes& raw)
{
    Bytes escaped;
    int zeros = 0;
    for (uint8_t byte : raw) {
        if (zeros >= 2 && byte <= 3) {
            escaped.push_back(0x03);
            // The inserted byte breaks the run, so counting starts afresh: four zeros become 00 00
            // 03 00 00.
            zeros = 0;
        }
        escaped.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return escaped;
}

TEST(StreamSizeProbe, RemovesEmulationPreventionBytes)
{
    // Baseline profile, zero constraint and level bytes, and an id of 127,
    // whose code starts with seven zero bits: the raw bytes hold 00 00 01.
    BitWriter bits;
    bits.Put(0x67, 8);
    bits.Put(66, 8);
    bits.Put(0, 16);
    // The code for 127 is seven zeros and then 10000000. Behind the 16 zero bits above, its first
    // eight bits form the byte 01, which needs escaping.
    bits.PutUe(127);
    bits.PutUe(0);
    bits.PutUe(2);
    bits.PutUe(1);
    bits.Put(0, 1);
    bits.PutUe(43);
    bits.PutUe(35);
    bits.Put(1, 1);
    bits.Put(1, 1);
    bits.Put(0, 1);
    bits.Put(1, 1);
    const Bytes raw = bits.Finish();
    // These two checks guard the test itself: if the fields above change so that no escape is
    // needed, it fails here instead of passing without testing anything.
    ASSERT_EQ((Bytes{raw[2], raw[3], raw[4]}), (Bytes{0x00, 0x00, 0x01}));
    const Bytes chunk = Concat({{0x00, 0x00, 0x01}, Escape(raw)});
    ASSERT_EQ((Bytes{chunk[5], chunk[6], chunk[7], chunk[8]}), (Bytes{0x00, 0x00, 0x03, 0x01}));
    const PictureSize size = ParseH264Size(chunk.data(), chunk.size());
    EXPECT_EQ(size.width, 704);
    EXPECT_EQ(size.height, 576);
}

TEST(StreamSizeProbe, RefusesNullChunksAndOtherKinds)
{
    uint16_t width = 5;
    uint16_t height = 5;
    EXPECT_EQ(ProbeStreamSize(0, nullptr, 10, width, height), CODEC_FAILED);
    const Bytes chunk(40, 0);
    EXPECT_EQ(ProbeStreamSize(5, chunk.data(), 40, width, height), CODEC_E_NOTIMPL);
    // An unknown kind still clears the width, so the earlier 5 cannot be taken for a result.
    EXPECT_EQ(width, 0);
}

// Every prefix of a valid header is read within its bounds and gives no size
// or the right one (AddressSanitizer guards the reads).
TEST(StreamSizeProbe, TruncatedHeadersStayInBounds)
{
    const struct {
        int32_t kind;
        Bytes chunk;
    } cases[] = {{0, Mpeg4Vol(0, 704, 576)},
                 {1, JpegWithSegments({DqtSegment(), JpegFrameSegment(0xC0, 640, 480)})},
                 {2, H263Custom(175, 120)},
                 {4, H264Sps(120, 68, 4)}};
    for (const auto& c : cases) {
        for (size_t length = 0; length <= c.chunk.size(); ++length) {
            // Each prefix gets an allocation of its own length, so a read past it leaves the heap
            // block. A pointer into the whole chunk would hide such a read.
            const Bytes prefix(c.chunk.begin(), c.chunk.begin() + static_cast<std::ptrdiff_t>(length));
            uint16_t width = 0;
            uint16_t height = 0;
            ProbeStreamSize(c.kind, prefix.data(), static_cast<int32_t>(length), width, height);
            // The three widths are those of the four headers; anything else would mean a size put
            // together from a partly read field.
            EXPECT_TRUE(width == 0 || width == 704 || width == 640 || width == 1920) << length;
        }
    }
}

TEST(ChunkHeaders, SkipsEachRecognisedBlockOnce)
{
    // The header is recognised with its first four bytes repeated in the next four, and is 16
    // bytes long. Ten bytes of it are not skipped at all.
    const Bytes frameHeader = {0x00, 0x00, 0x0B, 0x1F, 0x00, 0x00, 0x0B, 0x1F, 9, 9, 9, 9, 9, 9, 9, 9};
    Bytes soiBlock(16, 0x42);
    soiBlock[0] = 0xFF;
    soiBlock[1] = 0xD8;
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    const Bytes coded = {0x00, 0x00, 0x01, 0xB6, 0x10, 0x20};
    // An MPEG sequence header, as a player puts it before the first frame of
    // any stream; H.263 skips it, other codings keep it for their decoder.
    const Bytes sequenceHeader = {0x00, 0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x85,
                                  0x01, 0x00, 0x20, 0xA4, 0x00, 0x00, 0x00, 0x00};
    const Bytes picture = {0x00, 0x00, 0x82, 0x02, 0x1C, 0x00};
    // The five bits after the start code's one bit are 00010, a group number and not a picture. A
    // picture start follows at offset 4, yet the expected skip is 0, because data before it would
    // otherwise be lost.
    const Bytes groupOfBlocks = {0x00, 0x00, 0x88, 0x40, 0x00, 0x00, 0x80, 0x00};
    // The skip depends on the kind: the JPEG marker block counts for kind 1, the sequence header
    // for kinds 2 and 3. Blocks add up, so a frame header and a sequence header give 16 + 16 = 32.
    const struct {
        const char* name;
        Bytes chunk;
        int32_t kind;
        size_t skipped;
    } cases[] = {
        {"bare frame", coded, 0, 0},
        {"frame header", Concat({frameHeader, coded}), 0, 16},
        {"doubled frame header", Concat({frameHeader, frameHeader, coded}), 4, 32},
        {"jpeg marker block", Concat({soiBlock, jpeg}), 1, 16},
        {"jpeg marker block, other kind", Concat({soiBlock, jpeg}), 0, 0},
        {"doubled jpeg marker block", Concat({soiBlock, soiBlock, jpeg}), 1, 32},
        {"header alone", frameHeader, 0, 16},
        {"short header", Bytes(frameHeader.begin(), frameHeader.begin() + 10), 0, 0},
        {"empty", Bytes{}, 1, 0},
        {"h263 picture", picture, 2, 0},
        {"h263 behind a sequence header", Concat({sequenceHeader, picture}), 2, 16},
        {"h263 fields behind a frame header and a sequence header", Concat({frameHeader, sequenceHeader, picture}),
         3, 32},
        {"sequence header before other codings", Concat({sequenceHeader, picture}), 0, 0},
        {"h263 group of blocks first", groupOfBlocks, 2, 0},
        {"no h263 picture", sequenceHeader, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChunkHeaderLength(c.chunk.data(), c.chunk.size(), c.kind), c.skipped) << c.name;
    }
}

TEST(DeliveredSizeRule, CapsLargePicturesOnlyWhenAsked)
{
    // Each side is capped by itself, without keeping the aspect ratio: 800x480 becomes 704x480 and
    // 704x1152 becomes 704x576. 720x576 passes unchanged although it is wider than 704.
    const struct {
        int32_t width, height, downscale;
        DeliveredSize expected;
    } cases[] = {
        {720, 576, 1, {720, 576, false}},  {1280, 720, 1, {704, 576, true}}, {800, 480, 1, {704, 480, true}},
        {1920, 1080, 0, {1920, 1080, false}}, {352, 288, 1, {352, 288, false}}, {704, 1152, 1, {704, 576, true}},
    };
    for (const auto& c : cases) {
        const DeliveredSize size = ComputeDeliveredSize(c.width, c.height, c.downscale);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        EXPECT_EQ(size.downscaled, c.expected.downscaled);
    }
}

} // namespace
