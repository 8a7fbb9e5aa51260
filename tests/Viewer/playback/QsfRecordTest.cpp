// The writer and the record parser against each other: every version and
// layout, texts, masks, extensions, and the payload protections.

#include "Viewer/common/AesCbc.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfDemux.h"
#include "Viewer/playback/QsfRecordParser.h"
#include "Harness.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <ostream>

namespace {

using qsftest::Layout;
using qsftest::Payload;

// The tests here build recordings in memory with the writer and read them back, either through the
// demuxer with collectors for frames and audio, or straight through the record parser. A demuxed
// recording goes in as one header block and then one packet at a time, since the packets rely on
// the version, mask and protection found in the header. A password digest has to be given between
// the two, before the first protected payload. What comes back is compared with the fields and
// payloads given to the writer, and in places the stored bytes are checked too. Demuxed keeps the
// demuxer and its collectors together, so that the pointers handed to Open stay good while packets
// are fed.
struct Demuxed {
    CQSFDemux demux;
    FrameCollector frames;
    AudioCollector audio;
};

// Feeds a whole recording: the header block, then packet by packet.
void FeedFile(Demuxed& d, const QsfWriter& writer, const std::vector<uint8_t>& file)
{
    d.demux.Open(&d.frames, &d.audio, nullptr);
    // The header block is everything before the first packet and goes in as one piece. A failed
    // ASSERT here leaves only this helper, so the calling test goes on and must check its frame
    // count itself.
    std::vector<uint8_t> header(file.begin(), file.begin() + writer.FirstPacketOffset());
    ASSERT_EQ(d.demux.Feed(header.data(), header.size(), nullptr, 1), CQSFDemux::kFeedFileHeader);
    const auto& offsets = writer.PacketOffsets();
    for (size_t i = 0; i < offsets.size(); ++i) {
        // A packet ends where the next one starts. The last has no successor and bytes may follow
        // it, so its end comes from its own length in the first two bytes, low byte first: 0x2C
        // 0x01 gives 300.
        const size_t end = i + 1 < offsets.size() ? offsets[i + 1] : offsets[i] + (file[offsets[i]] | file[offsets[i] + 1] << 8);
        d.demux.FeedPacket(std::vector<uint8_t>(file.begin() + offsets[i], file.begin() + end), nullptr, 1);
    }
}

// The parameter is the file version. The tests compute their expectations from it, because fields
// appear and move between versions.
class EveryVersion : public testing::TestWithParam<int> {};

TEST_P(EveryVersion, HeaderObjectsRoundTrip)
{
    // The optional fields are filled in for each version alike. Those a version cannot store must
    // then read back as zero, which the checks on the second digest and the IV rely on.
    QsfRecordingLayout layout = Layout(static_cast<uint8_t>(GetParam()));
    layout.title = "3.Gate";
    layout.fileText2 = "x";
    layout.startHour = 13;
    layout.startMinute = 5;
    layout.repeatedHour = 1;
    layout.passwordDigest = 0x11223344;
    layout.secondPasswordDigest = 0x55667788;
    layout.iv = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // One bit stands for one cell, highest bit first. 0xA0 marks cells 0 and 2, 0x01 marks cell
    // 15, and two bytes make 16 cells.
    layout.cellMask = {0xA0, 0x01};
    layout.videoText2 = std::string(1, char(32));
    layout.audio = QsfAudioLayout{qsf::MakeGuid(1, 2, 3, {4}), 1, 800, 1, "pcm"};
    layout.aux = QsfAuxLayout{7, "aux"};
    QsfWriter writer(layout);
    // Four frames 40 ms apart lie at 0, 40, 80 and 120, which is where the duration of 120 below
    // comes from. A key frame comes every second frame, so frame 2 is one.
    qsftest::AddFrames(writer, 4, 2);
    const std::vector<uint8_t> file = writer.Build();

    Demuxed d;
    FeedFile(d, writer, file);
    const QsfFileProperty& p = d.demux.Objects().fileProperty;
    EXPECT_EQ(p.version, GetParam());
    EXPECT_EQ(d.demux.Title(), "3.Gate");
    EXPECT_EQ(p.passwordDigest, 0x11223344u);
    // The second digest is stored from version 16 and the IV from version 17. Before that the
    // parser leaves them at zero, although the layout set both.
    EXPECT_EQ(p.secondPasswordDigest, GetParam() >= 16 ? 0x55667788u : 0u);
    EXPECT_EQ(p.iv[0], GetParam() >= 17 ? 1 : 0);
    EXPECT_EQ(p.duration, 120u);
    // The duration lies at file offset 46 up to version 15, 50 from 16.
    const size_t at = GetParam() >= 16 ? 50 : 46;
    EXPECT_EQ(file[at], 120);
    // Hours are numbered in pairs so that a repeated hour sorts after the first one: hour 13
    // repeated is 2 * 13 + 1 = 27. Each number spans 10000000, more than the 3600000 ms of an
    // hour, so minutes never run into the next number. With 5 minutes the result is 270300000.
    EXPECT_EQ(d.demux.GetStartTime(), (2u * 13 + 1) * 10000000 + 5 * 60000);
    EXPECT_EQ(d.demux.Objects().videoProperty.cellCount, 16);
    EXPECT_EQ(d.demux.CellMask()[0], 1);
    EXPECT_EQ(d.demux.CellMask()[1], 0);
    EXPECT_EQ(d.demux.CellMask()[15], 1);
    EXPECT_EQ(d.demux.GetVideoCodecKind(), 4);
    EXPECT_TRUE(d.demux.IsStreamKind2());
    EXPECT_EQ(d.demux.Objects().auxObject.value, 7u);
    EXPECT_NE(d.demux.Objects().indexObject.value, 0u);
    // The layout was given 800 and the collector is told 8000, ten times the number in the layout.
    EXPECT_EQ(d.audio.sampleRate, 8000u);
    ASSERT_EQ(d.frames.frames.size(), 4u);
    EXPECT_EQ(d.frames.frames[1].time, d.demux.GetStartTime() + 40);
    EXPECT_TRUE(d.frames.frames[2].keyFrame);
    const auto expected = Payload(100, 3);
    // This form of std::equal takes its length from the expected payload alone, so it compares the
    // first 100 bytes of the frame.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.frames.frames[3].Data()));
}

TEST_P(EveryVersion, FragmentsReassembleInEachEncoding)
{
    QsfWriter writer(Layout(static_cast<uint8_t>(GetParam())));
    // The time, the key flag and the 3000 bytes belong to the whole frame. They must survive being
    // cut into three packets and joined again.
    QsfPacketFields frame = qsftest::Packet(80, true, Payload(3000, 9));
    ASSERT_TRUE(writer.AddFrame(frame, 3));
    // Offset 1 in the packet list is the second fragment, numbered 1 because numbering starts at
    // 0. In the shared byte the count is the high half and the number the low half. Version 18
    // gives the number a byte of its own, at offset 8 of the packet.
    const std::vector<uint8_t> file = writer.Build();
    // Up to version 17 count and number share one byte: fragment 1 of 3 is 0x31.
    if (GetParam() <= 17)
        EXPECT_EQ(file[writer.PacketOffsets()[1] + 7], 0x31);
    else
        EXPECT_EQ(file[writer.PacketOffsets()[1] + 8], 1);

    Demuxed d;
    FeedFile(d, writer, file);
    // Three packets went in and one frame must come out; a frame handed on per fragment would make
    // the count 3.
    ASSERT_EQ(d.frames.frames.size(), 1u);
    EXPECT_EQ(d.frames.frames[0].dataLength, 3000u);
    EXPECT_TRUE(d.frames.frames[0].keyFrame);
    EXPECT_EQ(d.frames.frames[0].time, d.demux.GetStartTime() + 80);
    EXPECT_TRUE(std::equal(frame.payload.begin(), frame.payload.end(), d.frames.frames[0].Data()));
    EXPECT_TRUE(d.demux.IsFrameComplete());
}

// The four versions sit on both sides of each format change tested here: 16 adds the second
// digest, 17 the IV, and 18 splits the fragment byte in two.
INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, testing::Values(15, 16, 17, 18));

TEST(QsfRecordParser, PacketExtensionMaskAndTexts)
{
    QsfRecordingLayout layout = Layout(18);
    // One mask byte in the video property makes 8 cells. The packet's own mask is read against
    // that count, so the video property has to be parsed before the packet.
    layout.cellMask = {0x80};
    QsfWriter writer(layout);
    QsfPacketFields packet = qsftest::Packet(5, true, Payload(20, 1));
    packet.extension = true;
    packet.extensionA = 7;
    packet.cellMarker = true;
    // 0x40 is the second highest bit and so marks cell 1. It differs from the header's 0x80, which
    // shows that the packet's mask is the one read.
    packet.cellMask = {0x40};
    packet.text1 = "t1";
    packet.text2 = "second";
    writer.AddPacket(packet);
    std::vector<uint8_t> file = writer.Build();

    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    // The first 8 bytes are the file header record; the file property starts right behind it.
    parser.ParseRecord(file.data() + 8, file.size() - 8, kind);
    ASSERT_EQ(kind, qsf::kTagFileProperty);
    // The video property follows the file property, whose stored length gives the distance.
    const size_t video = 8 + parser.FileProperty().length;
    parser.ParseRecord(file.data() + video, file.size() - video, kind);
    ASSERT_EQ(kind, qsf::kTagVideoProperty);
    const uint32_t at = writer.PacketOffsets()[0];
    // The size passed is the rest of the file, not the packet's length, so the parser has to find
    // the packet's end from its header.
    parser.ParseRecord(file.data() + at, file.size() - at, kind);
    ASSERT_EQ(kind, qsf::kKindPacket);
    const QsfPacketHeader& p = parser.PacketHeader();
    EXPECT_EQ(p.extensionA, 7);
    EXPECT_EQ(p.cellCount, 8);
    EXPECT_EQ(p.cells[1], 1);
    // The text is built from pointer and length, so nothing here depends on a closing zero.
    EXPECT_EQ(std::string(p.text1.text, p.text1.length), "t1");
    EXPECT_EQ(std::string(p.text2.text, p.text2.length), "second");
    // Exactly 20 bytes remain as payload, so extension, mask and texts were all taken off in front
    // of it.
    EXPECT_EQ(p.payloadLength, 20u);
}

TEST(QsfRecordParser, CellMarkerWithoutVideoPropertyConsumesNothing)
{
    QsfWriter writer(Layout(18)); // no mask in the video property
    QsfPacketFields packet = qsftest::Packet(5, false, Payload(20, 1));
    packet.extension = true;
    packet.cellMarker = true;
    writer.AddPacket(packet);
    std::vector<uint8_t> file = writer.Build();
    // This parser sees the packet alone and never a video property, so it knows no cell count. The
    // marker must then take no bytes: a mask read here would shorten the payload of 20.
    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    const uint32_t at = writer.PacketOffsets()[0];
    parser.ParseRecord(file.data() + at, file.size() - at, kind);
    ASSERT_EQ(kind, qsf::kKindPacket);
    EXPECT_EQ(parser.PacketHeader().cellCount, 0);
    EXPECT_EQ(parser.PacketHeader().payloadLength, 20u);
}

// In protection, 0x04 scrambles the whole payload, 0x10 only its first 80 bytes, 0x20 selects AES,
// and 0x08 is added when a password is needed, as in 0x0C and 0x28. The 0x10 in packetFlags is a
// different flag, which encrypts the first block on its own.
struct ProtectionCase {
    const char* name;
    uint8_t version;
    uint8_t protection;
    uint8_t packetFlags;
    size_t payloadSize;
    bool passwordTyped;
};

// Test names and listings show the case by its name.
void PrintTo(const ProtectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Protection : public testing::TestWithParam<ProtectionCase> {};

TEST_P(Protection, PayloadsComeBackInClear)
{
    const ProtectionCase& c = GetParam();
    QsfRecordingLayout layout = Layout(c.version);
    layout.protection = c.protection;
    layout.keyValue = 0xCAFEBABE;
    layout.iv = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    // The digest is the CRC-32 of the typed text. Writer and demuxer must be given the same value,
    // or the payload does not come back.
    const uint32_t digest = CEncryption::Crc32("secret", 6);
    if (c.passwordTyped)
        layout.typedPasswordDigest = digest;
    QsfWriter writer(layout);
    QsfPacketFields packet = qsftest::Packet(0, true, Payload(c.payloadSize, 3), 0, c.packetFlags);
    ASSERT_TRUE(writer.AddPacket(packet));
    const std::vector<uint8_t> file = writer.Build();
    const uint32_t at = writer.PacketOffsets()[0];
    EXPECT_NE(std::vector<uint8_t>(file.begin() + at + 9, file.end() - 18), packet.payload) << "stored protected";

    Demuxed d;
    d.demux.Open(&d.frames, nullptr, nullptr);
    std::vector<uint8_t> header(file.begin(), file.begin() + writer.FirstPacketOffset());
    d.demux.Feed(header.data(), header.size(), nullptr, 1);
    // The header alone decides whether a password is wanted, so the question is already open
    // before any packet has been fed.
    EXPECT_EQ(d.demux.IsPasswordPending(), c.passwordTyped ? 1 : 0);
    // The digest must be set before the packet goes in, as the payload is decrypted while the
    // packet is parsed.
    if (c.passwordTyped)
        d.demux.SetPasswordDigest(digest);
    d.demux.FeedPacket(std::vector<uint8_t>(file.begin() + at, file.begin() + at + (file[at] | file[at + 1] << 8)),
                       nullptr, 1);
    ASSERT_EQ(d.frames.frames.size(), 1u);
    const QsfMediaBlock& frame = d.frames.frames[0];
    EXPECT_EQ(std::vector<uint8_t>(frame.Data(), frame.Data() + frame.dataLength), packet.payload);
}

// The sizes pick the edges. 200 goes beyond the 80-byte prefix and 50 stays inside it; 100 leaves
// 4 bytes after six whole AES blocks, while 64 leaves none. The AES cases use versions 17 and 18,
// which store an IV.
INSTANTIATE_TEST_SUITE_P(
    Modes, Protection,
    testing::Values(ProtectionCase{"ScrambleWhole", 16, 0x04, 0, 200, false},
                    ProtectionCase{"ScramblePrefix80", 16, 0x10, 0, 200, false},
                    ProtectionCase{"ScramblePrefixShort", 16, 0x10, 0, 50, false},
                    ProtectionCase{"ScrambleWithPassword", 16, 0x0C, 0, 120, true},
                    ProtectionCase{"AesWhole", 17, 0x20, 0, 100, false},
                    ProtectionCase{"AesSplitFirstBlock", 17, 0x20, 0x10, 100, false},
                    ProtectionCase{"AesWithPassword", 18, 0x28, 0x10, 64, true}),
    [](const auto& info) { return std::string(info.param.name); });

// AES-256-CBC from `iv` over whole blocks, through OpenSSL.
std::vector<uint8_t> OpenSslCbc(const uint8_t* key, const std::array<uint8_t, 16>& iv, const uint8_t* data,
                                size_t length)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    // One block of spare room, because an update call may write up to a block more than it was
    // given.
    std::vector<uint8_t> out(length + 16);
    int written = 0;
    int last = 0;
    // Padding is off so that the ciphertext is as long as the input. The length must therefore be
    // a multiple of 16, otherwise the final call fails and the result is empty.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written, data, static_cast<int>(length)) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return {};
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// The split first block, against ciphertext worked out with OpenSSL: with
// flag 0x10 the first block (32 bytes when the video property has a text 2,
// else 16) is encrypted on its own and the rest from the IV afresh; without
// it the payload is one CBC message.
TEST(QsfRecordParser, AesFirstBlockRuleMatchesAnIndependentCipher)
{
    struct Case {
        const char* videoText2;
        uint8_t packetFlags;
        size_t firstBlock; // 0: one message
    };
    const Case cases[] = {{"", qsf::kPacketSplitEncryption, 16},
                          {" ", qsf::kPacketSplitEncryption, 32},
                          {"", 0, 0}};
    const uint32_t keyValue = 0x5A17C0DE;
    const std::array<uint8_t, 16> iv = {1, 3, 5, 7, 9, 11, 13, 15, 2, 4, 6, 8, 10, 12, 14, 16};
    // The key is derived by the program's own class and only the cipher run is OpenSSL's. The
    // comparison therefore covers block splitting and chaining, not the derivation of the key.
    CAesCbc keyOnly;
    keyOnly.SetKeyFromValue(4, &keyValue);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text 2 \"" << c.videoText2 << "\" flags " << int(c.packetFlags));
        const std::vector<uint8_t> clear = Payload(64, 0x30);
        // A firstBlock of 0 means that all 64 bytes are one message; otherwise only the first 16
        // or 32 are encrypted here.
        std::vector<uint8_t> expected = OpenSslCbc(keyOnly.Key(), iv, clear.data(), c.firstBlock ? c.firstBlock : 64);
        if (c.firstBlock) {
            // The remaining 48 or 32 bytes start from the IV again, not from the last ciphertext
            // block before them, as one continuous message would.
            const std::vector<uint8_t> rest =
                OpenSslCbc(keyOnly.Key(), iv, clear.data() + c.firstBlock, clear.size() - c.firstBlock);
            expected.insert(expected.end(), rest.begin(), rest.end());
        }
        // 16 + 48, 32 + 32 and 64 all give 64. An empty result from a failed cipher call stops
        // here too.
        ASSERT_EQ(expected.size(), clear.size());

        QsfRecordingLayout layout = Layout(17);
        layout.protection = qsf::kProtectAes;
        layout.keyValue = keyValue;
        layout.iv = iv;
        layout.videoText2 = c.videoText2;
        QsfWriter writer(layout);
        ASSERT_TRUE(writer.AddPacket(qsftest::Packet(0, true, clear, 0, c.packetFlags)));
        const std::vector<uint8_t> file = writer.Build();
        const size_t payload = writer.PacketOffsets()[0] + 9;
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + payload, file.begin() + payload + 64), expected);

        Demuxed d;
        FeedFile(d, writer, file);
        ASSERT_EQ(d.frames.frames.size(), 1u);
        const QsfMediaBlock& frame = d.frames.frames[0];
        EXPECT_EQ(std::vector<uint8_t>(frame.Data(), frame.Data() + frame.dataLength), clear);
    }
}

TEST(QsfRecordParser, ScramblePrefixTouchesOnlyEightyBytes)
{
    QsfRecordingLayout layout = Layout(16);
    layout.protection = 0x10;
    layout.keyValue = 0x01020304;
    QsfWriter writer(layout);
    // Seed 0 makes each payload byte equal to its index, and 200 bytes do not wrap, so the loop
    // below can compare with i directly.
    writer.AddPacket(qsftest::Packet(0, true, Payload(200, 0)));
    const std::vector<uint8_t> file = writer.Build();
    const uint32_t payload = writer.PacketOffsets()[0] + 9;
    EXPECT_NE(file[payload + 3], 3);
    for (size_t i = 80; i < 200; ++i)
        ASSERT_EQ(file[payload + i], static_cast<uint8_t>(i)) << i;
}

TEST(QsfRecordParser, AesNeedsVersion17AndFixedKeyFlagGetsNoCipher)
{
    for (const uint8_t protection : {uint8_t(0x20), uint8_t(0x40)}) {
        // 0x20 is paired with version 16, one below the first version with AES, and 0x40 with 18,
        // so it is not the version that holds back a cipher there.
        QsfRecordingLayout layout = Layout(protection == 0x20 ? 16 : 18);
        layout.protection = protection;
        QsfWriter writer(layout);
        writer.AddPacket(qsftest::Packet(0, true, Payload(64, 0)));
        const std::vector<uint8_t> file = writer.Build();
        Demuxed d;
        FeedFile(d, writer, file);
        ASSERT_EQ(d.frames.frames.size(), 1u);
        // Byte 5 of a payload with seed 0 is 5 in clear, so it serves as the sample.
        EXPECT_EQ(d.frames.frames[0].Data()[5], 5) << int(protection);
    }
}

TEST(QsfRecordParser, SameProtectedKeyAskesForThePasswordOnce)
{
    QsfRecordingLayout layout = Layout(16);
    layout.protection = 0x0C;
    layout.keyValue = 42;
    QsfWriter writer(layout);
    std::vector<uint8_t> file = writer.Build();
    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    parser.ParseRecord(file.data() + 8, file.size() - 8, kind);
    EXPECT_EQ(parser.IsPasswordPending(), 1);
    // The value 7 is not the digest of anything in the recording. What counts is that an answer
    // was given for this key.
    parser.SetPasswordDigest(7);
    // Parsing the same file property again must not reopen the question, since the key is the one
    // already answered for.
    parser.ParseRecord(file.data() + 8, file.size() - 8, kind);
    EXPECT_EQ(parser.IsPasswordPending(), 0);
}

} // namespace
