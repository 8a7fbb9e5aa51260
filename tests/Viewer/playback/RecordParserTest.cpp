// The search and post-processing programs' record parser against recordings
// built by the writer: what each dialect reads and decrypts, and the
// fixed-key stream mode on a vector worked out block by block.

#include "Viewer/playback/RecordParser.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <ostream>

// Parameterised cases print the dialect by name, so test names carry no byte dumps.
void PrintTo(QsfDialect dialect, std::ostream* out)
{
    // A dialect without a case here prints nothing, so a new one needs its own line.
    switch (dialect) {
    case QsfDialect::Viewer: *out << "Viewer"; break;
    case QsfDialect::Search: *out << "Search"; break;
    case QsfDialect::Enhance: *out << "Enhance"; break;
    }
}

namespace {

using qsftest::Layout;
using qsftest::Packet;
using qsftest::Payload;

// The parsers' run and DecryptBlock must use this same key, since the expected bytes are worked
// out with it.
constexpr QsfStreamKey kKey = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                               0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

// One AES-128 block decrypted by OpenSSL: the reference the vector is
// worked out with.
std::vector<uint8_t> DecryptBlock(const uint8_t* in)
{
    // The buffer is one block larger than the input, as an update call may write beyond the
    // input's length; the spare part is cut off at the end.
    std::vector<uint8_t> out(32);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0;
    // ECB over a single block is the bare block decryption, with no IV and no chaining, so the
    // tests can put the stream mode together from it.
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, kKey.data(), nullptr);
    // With padding on, OpenSSL would hold back the last block until the final call, and this is
    // the only block. Turning it off makes the update deliver it at once.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EVP_DecryptUpdate(ctx.get(), out.data(), &n, in, 16);
    out.resize(16);
    return out;
}

// A recording parsed record by record; keeps the file so that payloads,
// which point into it, stay readable.
struct Parsed {
    std::vector<uint8_t> file;
    // Copies are taken right after each packet, because the next packet overwrites the parser's
    // packet header.
    std::vector<std::vector<uint8_t>> payloads; // each packet's payload after parsing
    // The header objects come first, in file order, then one entry for each packet.
    std::vector<uint32_t> kinds;
};

// Walks the header object by object up to the first packet, then goes to the packets by the
// writer's offsets. The header has to come first, as it gives the parser the version and
// protection for the packets. Afterwards the parser still holds the last packet's header, which
// some tests read.
Parsed ParseFile(QsfRecordParser& parser, const QsfWriter& writer)
{
    // Each call builds the file anew, so one writer can be parsed several times and each parser
    // starts from the stored bytes. Returning the struct moves the vector, and its bytes stay
    // where the parser's pointers lead.
    Parsed out{writer.Build(), {}, {}};
    parser.Init(1);
    uint32_t kind = 0;
    for (size_t at = 0; at < writer.FirstPacketOffset();) {
        parser.ParseRecord(out.file.data() + at, out.file.size() - at, kind);
        out.kinds.push_back(kind);
        const uint32_t length = qsf::kObjectHeadSize;
        const uint32_t objectLength = out.file[at + 4] | out.file[at + 5] << 8;
        // The file header and the header end are bare heads of fixed size. Other objects store
        // their whole length, head included, at offset 4 with the low byte first: 0x2E 0x01 moves
        // on by 302.
        at += (kind == qsf::kTagFileHeader || kind == qsf::kTagHeaderEnd) ? length : objectLength;
    }
    for (uint32_t offset : writer.PacketOffsets()) {
        parser.ParseRecord(out.file.data() + offset, out.file.size() - offset, kind);
        out.kinds.push_back(kind);
        const QsfPacketHeader& p = parser.PacketHeader();
        out.payloads.emplace_back(p.payload, p.payload + p.payloadLength);
    }
    return out;
}

// The writer stores payloads unchanged under flag 0x40. The bytes passed in are therefore what the
// parser treats as ciphertext, and the tests work out what decrypting them gives.
QsfWriter FixedKeyRecording(std::initializer_list<QsfPacketFields> packets, uint8_t protection = 0x40)
{
    QsfRecordingLayout layout = Layout(18);
    layout.protection = protection;
    QsfWriter writer(layout);
    for (const QsfPacketFields& p : packets)
        writer.AddPacket(p);
    return writer;
}

TEST(FixedKeyStream, FirstPayloadOfTheRunKeepsItsFirstBlockAndTheTailBorrowsTheLastCopy)
{
    // 40 bytes make two whole blocks and a tail of 8, so one payload covers the kept block, a
    // normal block and the tail.
    const std::vector<uint8_t> stored = Payload(40, 7);
    const QsfWriter writer = FixedKeyRecording({Packet(0, true, stored), Packet(40, false, stored)});
    // The run object carries state from one payload to the next, above all whether the first
    // payload has already passed. Both packets must go through the same one.
    QsfFixedKeyStream run(kKey);
    CRecordParser parser(QsfDialect::Search, run);
    const Parsed parsed = ParseFile(parser, writer);
    ASSERT_EQ(parsed.payloads.size(), 2u);

    // First payload: bytes 0-15 as stored, 16-31 one block, 32-39 a tail
    // decrypted in the block {tail, bytes 8-15 of the stored block 16-31}.
    std::vector<uint8_t> first(stored.begin(), stored.begin() + 16);
    // Each whole block is decrypted by itself; the block before it has no part in the result.
    const std::vector<uint8_t> middle = DecryptBlock(stored.data() + 16);
    first.insert(first.end(), middle.begin(), middle.end());
    uint8_t tailBlock[16];
    std::memcpy(tailBlock, stored.data() + 32, 8);
    // The borrowed bytes are the ciphertext of the block before the tail, not its decrypted form.
    // They only fill the block up: of the 16 bytes that come out, the first 8 are kept.
    std::memcpy(tailBlock + 8, stored.data() + 24, 8);
    const std::vector<uint8_t> tail = DecryptBlock(tailBlock);
    first.insert(first.end(), tail.begin(), tail.begin() + 8);
    EXPECT_EQ(parsed.payloads[0], first);

    // The second payload is decrypted from byte 0.
    std::vector<uint8_t> second = DecryptBlock(stored.data());
    const std::vector<uint8_t> block2 = DecryptBlock(stored.data() + 16);
    second.insert(second.end(), block2.begin(), block2.end());
    // The tail comes out as in the first payload, because bytes 24 to 39 are stored alike and the
    // whole block before the tail was decrypted both times.
    second.insert(second.end(), tail.begin(), tail.begin() + 8);
    EXPECT_EQ(parsed.payloads[1], second);
}

TEST(FixedKeyStream, TailWithoutADecryptedBlockBeforeItIsCompletedWithZeros)
{
    // 20 bytes first in the run: the first block stays, the 4-byte tail has
    // no decrypted whole block before it. Then a 10-byte payload.
    const std::vector<uint8_t> stored = Payload(20, 3);
    const QsfWriter writer = FixedKeyRecording({Packet(0, true, stored), Packet(40, false, Payload(10, 9))});
    QsfFixedKeyStream run(kKey);
    CRecordParser parser(QsfDialect::Search, run);
    const Parsed parsed = ParseFile(parser, writer);

    // The kept first block was never decrypted and so leaves nothing to borrow. Bytes 4 to 15 of
    // the tail's block stay zero.
    uint8_t block[16] = {};
    std::memcpy(block, stored.data() + 16, 4);
    std::vector<uint8_t> expected(stored.begin(), stored.begin() + 16);
    const std::vector<uint8_t> tail = DecryptBlock(block);
    // Decryption yields 16 bytes, but only as many as the tail had, 4 here, belong to the payload.
    expected.insert(expected.end(), tail.begin(), tail.begin() + 4);
    EXPECT_EQ(parsed.payloads[0], expected);

    // 10 bytes are less than a block, so this payload is all tail. It is no longer the first of
    // the run and gets decrypted from byte 0, and since no whole block has been decrypted so far,
    // zeros fill bytes 10 to 15.
    uint8_t shortBlock[16] = {};
    const std::vector<uint8_t> shortStored = Payload(10, 9);
    std::memcpy(shortBlock, shortStored.data(), 10);
    const std::vector<uint8_t> shortPlain = DecryptBlock(shortBlock);
    EXPECT_EQ(parsed.payloads[1], std::vector<uint8_t>(shortPlain.begin(), shortPlain.begin() + 10));
}

TEST(FixedKeyStream, RunFlagIsSharedByEveryParserOfTheProgram)
{
    const std::vector<uint8_t> stored = Payload(32, 1);
    const QsfWriter writer = FixedKeyRecording({Packet(0, true, stored)});
    // One run object serves two separate parsers, so whatever the first uses up is gone for the
    // second.
    QsfFixedKeyStream run(kKey);
    CRecordParser scan(QsfDialect::Search, run);
    CRecordParser reader(QsfDialect::Search, run);
    // The order matters: the scan parser takes the run's first payload, and the reader must then
    // find the exception used up, although it has parsed nothing itself.
    const std::vector<uint8_t> first = ParseFile(scan, writer).payloads[0];
    const std::vector<uint8_t> second = ParseFile(reader, writer).payloads[0];
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 16), std::vector<uint8_t>(stored.begin(), stored.begin() + 16))
        << "only the first payload of the run keeps its first block";
    // The same stored block now comes back decrypted, so the flag belongs to the run and not to
    // the parser or the recording.
    EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.begin() + 16), DecryptBlock(stored.data()));
}

// One combination for which the fixed key must not be applied. With withKey false the run is made
// without a key.
struct StaysCase {
    const char* name;
    uint8_t protection;
    uint8_t stream;
    bool withKey;
    QsfDialect dialect;
};

// Without this overload the test listing would show the struct as raw bytes.
void PrintTo(const StaysCase& c, std::ostream* out)
{
    *out << c.name;
}

class FixedKeyStays : public testing::TestWithParam<StaysCase> {};

TEST_P(FixedKeyStays, PayloadStaysAsStored)
{
    const StaysCase& c = GetParam();
    // 48 bytes are needed to show anything: the first 16 would stay as stored even with decryption
    // on, and the other two blocks would change.
    const std::vector<uint8_t> stored = Payload(48, 5);
    const QsfWriter writer = FixedKeyRecording({Packet(0, true, stored, c.stream)}, c.protection);
    QsfFixedKeyStream run(c.withKey ? std::optional<QsfStreamKey>(kKey) : std::nullopt);
    CRecordParser parser(c.dialect, run);
    const Parsed parsed = ParseFile(parser, writer);
    EXPECT_EQ(parsed.payloads[0], stored);
    // Flag 0x40 asks for no password, and neither does 0x48, although it includes the password
    // bit. Giving a digest all the same must not raise the question.
    EXPECT_FALSE(parser.IsPasswordNeeded());
    parser.SetPassword(0x1234);
    EXPECT_FALSE(parser.IsPasswordNeeded());
}

// The rows cover a packet of stream 1, the added flag 0x08, a run without a key, and the Viewer
// dialect. Any of these is enough to leave the payload alone.
INSTANTIATE_TEST_SUITE_P(Cases, FixedKeyStays,
                         testing::Values(StaysCase{"StreamOne", 0x40, 1, true, QsfDialect::Search},
                                         StaysCase{"Flags48", 0x48, 0, true, QsfDialect::Search},
                                         StaysCase{"NoKeySetting", 0x40, 0, false, QsfDialect::Enhance},
                                         StaysCase{"ViewerKnowsNoFixedKey", 0x40, 0, true, QsfDialect::Viewer}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds what Search and Enhance have in common; the Viewer dialect is not among the parameters.
class BothDialects : public testing::TestWithParam<QsfDialect> {};

TEST_P(BothDialects, KindsOfFirstWords)
{
    QsfFixedKeyStream run(std::nullopt);
    CRecordParser parser(GetParam(), run);
    parser.Reset(1);
    struct {
        uint32_t word;
        uint32_t kind;
    } const cases[] = {{0x12345678, qsf::kKindUnknown}, // a packet, but its length 0x5678 runs past the record
                       {0xFFF80000, qsf::kKindUnknown}};
    for (const auto& c : cases) {
        // The record has 16 bytes, so the length 0x5678, which is 22136, cannot fit.
        std::vector<uint8_t> record(16, 0);
        qsftest::Put32(record, 0, c.word);
        uint32_t kind = 0;
        // An unknown kind is not an error: the call still returns 1, and callers have to look at
        // the kind.
        EXPECT_EQ(parser.ParseRecordingRecord(record.data(), record.size(), kind), 1);
        EXPECT_EQ(kind, c.kind) << std::hex << c.word;
    }
    // A first word with low bits set is a packet when it holds together.
    std::vector<uint8_t> packet = {0x0B, 0x00, 0x80, 1, 0, 0, 0, 0, 0, 0xAA, 0xBB};
    uint32_t kind = 0;
    // The first two bytes give the length 0x000B, which is 11: a 9-byte header and the payload
    // 0xAA 0xBB.
    parser.ParseStreamPacket(packet.data(), packet.size(), kind);
    EXPECT_EQ(kind, qsf::kKindPacket);
    EXPECT_EQ(parser.PacketHeader().payloadLength, 2u);
    // A packet whose header uses up its length has no payload.
    packet[0] = 9;
    // The size is cut to 9 as well, so that the packet still fills its record exactly.
    parser.ParseStreamPacket(packet.data(), 9, kind);
    EXPECT_EQ(kind, qsf::kKindPacket);
    EXPECT_EQ(parser.PacketHeader().payloadLength, 0u);
    // The pointer is null rather than one past the header, so the length has to be looked at
    // before the payload is read.
    EXPECT_EQ(parser.PacketHeader().payload, nullptr);
}

TEST_P(BothDialects, FragmentFieldsFollowTheFileVersion)
{
    for (uint8_t version : {uint8_t(17), uint8_t(18)}) {
        QsfWriter writer(Layout(version));
        // Two frames in three fragments each. The last packet parsed is therefore the third
        // fragment of the second frame, numbered 2 when counting from 0.
        qsftest::AddFrames(writer, 2, 1, 3, 50);
        QsfFixedKeyStream run(std::nullopt);
        CRecordParser parser(GetParam(), run);
        const Parsed parsed = ParseFile(parser, writer);
        EXPECT_EQ(parser.PacketHeader().fragmentCount, 3) << int(version);
        EXPECT_EQ(parser.PacketHeader().fragmentNumber, 2) << int(version);
        const std::vector<uint8_t>& last = parsed.payloads.back();
        ASSERT_FALSE(last.empty());
        // Payload bytes count up by one, so the expected bytes can be rebuilt from the fragment's
        // first byte. If a version 18 packet were read with the one-byte layout, the number byte
        // would land in front of the payload and break the sequence.
        EXPECT_EQ(last, Payload(last.size(), last[0])) << int(version) << ": the payload starts after the fields";
    }
}

TEST_P(BothDialects, ScramblerOnlyForItsOwnFlagAndOverTheWholePayload)
{
    struct {
        uint8_t protection;
        bool decrypted;
    } const cases[] = {{0x04, true}, {0x10, false}};
    for (const auto& c : cases) {
        QsfRecordingLayout layout = Layout(18);
        layout.protection = c.protection;
        layout.keyValue = 0xC0FFEE;
        QsfWriter writer(layout);
        const std::vector<uint8_t> plain = Payload(200, 4);
        writer.AddPacket(Packet(0, true, plain));
        QsfFixedKeyStream run(std::nullopt);
        CRecordParser parser(GetParam(), run);
        const Parsed parsed = ParseFile(parser, writer);
        const std::vector<uint8_t> file = writer.Build();
        // The stored bytes come from a fresh build, not from the parsed copy. The packet header
        // takes 9 bytes, so the 200 bytes of payload end at 209.
        const std::vector<uint8_t> stored(file.begin() + writer.PacketOffsets()[0] + 9,
                                          file.begin() + writer.PacketOffsets()[0] + 209);
        // If the stored and clear bytes were equal, the comparison below would pass whether the
        // parser decrypts or not.
        ASSERT_NE(stored, plain) << "the writer protects the payload";
        EXPECT_EQ(parsed.payloads[0], c.decrypted ? plain : stored) << int(c.protection);
    }
}

TEST_P(BothDialects, VersionSixteenCarriesNoVectorAndGetsNoBlockDecryption)
{
    QsfRecordingLayout layout = Layout(16);
    layout.protection = 0x20;
    layout.keyValue = 77;
    QsfWriter writer(layout);
    // 64 bytes are four whole blocks, so a block decryption applied by mistake would change them.
    // The writer leaves them in clear for this version.
    writer.AddPacket(Packet(0, true, Payload(64, 2)));
    QsfFixedKeyStream run(std::nullopt);
    CRecordParser parser(GetParam(), run);
    const Parsed parsed = ParseFile(parser, writer);
    EXPECT_EQ(parser.FileProperty().iv, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(parsed.payloads[0], Payload(64, 2));
}

INSTANTIATE_TEST_SUITE_P(Dialects, BothDialects, testing::Values(QsfDialect::Search, QsfDialect::Enhance),
                         [](const auto& info) { return info.param == QsfDialect::Search ? "Search" : "Enhance"; });

TEST(RecordParserMask, SizedByItsCountOrByThePicture)
{
    QsfRecordingLayout layout = Layout(18);
    layout.width = 352;
    layout.height = 240; // 22 x 15 = 330 cells, 42 bytes
    layout.cellMask.assign(42, 0);
    layout.cellMask[0] = 0xA0;
    // Bit 329 is 41 * 8 + 1, the second highest bit of byte 41, hence 0x40.
    layout.cellMask[41] = 0x40; // bit 329, the last cell of the picture
    struct {
        QsfDialect dialect;
        // Search counts each bit of the stored mask, 42 * 8 = 336. Enhance takes 330 from the
        // picture size and leaves out the 6 filling bits of the last byte.
        uint16_t cells;
    } const cases[] = {{QsfDialect::Search, 336}, {QsfDialect::Enhance, 330}};
    for (const auto& c : cases) {
        QsfWriter writer(layout);
        writer.AddPacket(Packet(0, true, Payload(20, 1)));
        QsfFixedKeyStream run(std::nullopt);
        CRecordParser parser(c.dialect, run);
        ParseFile(parser, writer);
        const QsfVideoProperty& v = parser.VideoProperty();
        ASSERT_EQ(v.cellCount, c.cells);
        EXPECT_EQ(v.cells[0], 1);
        EXPECT_EQ(v.cells[1], 0);
        EXPECT_EQ(v.cells[2], 1);
        // The last cell of the picture must be read in both dialects; a count rounded down to
        // whole bytes, 328, would miss it.
        EXPECT_EQ(v.cells[329], 1);
        EXPECT_EQ(v.text1.length, 0);
    }
}

TEST(RecordParserPassword, DigestKeysThePasswordRecordingOnEveryCall)
{
    QsfRecordingLayout layout = Layout(18);
    layout.protection = 0x28;
    layout.keyValue = 0x600D;
    // The two digests differ on purpose: this one is only stored and read back, while the typed
    // one below goes into the key of the payload.
    layout.passwordDigest = 0xABCD;
    layout.typedPasswordDigest = 0x5151;
    layout.iv = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    QsfWriter writer(layout);
    writer.AddPacket(Packet(0, true, Payload(100, 6)));
    QsfFixedKeyStream run(std::nullopt);
    CRecordParser parser(QsfDialect::Search, run);
    Parsed parsed = ParseFile(parser, writer);
    EXPECT_TRUE(parser.IsPasswordNeeded());
    EXPECT_EQ(parser.GetStoredDigest(), 0xABCDu);
    // Without a digest the packet is still parsed and handed on, but its payload is not the clear
    // one.
    EXPECT_NE(parsed.payloads[0], Payload(100, 6));
    parser.SetPassword(0x5151);
    // The second pass works on a fresh build, as the first has already run its decryption over its
    // own copy.
    std::vector<uint8_t> file = writer.Build();
    uint32_t kind = 0;
    // Only the packet is parsed again. The key value, IV and protection are still in the parser
    // from the header, and the new digest takes effect without another Init.
    parser.ParseRecordingRecord(file.data() + writer.PacketOffsets()[0], file.size() - writer.PacketOffsets()[0], kind);
    const QsfPacketHeader& p = parser.PacketHeader();
    EXPECT_EQ(std::vector<uint8_t>(p.payload, p.payload + p.payloadLength), Payload(100, 6));
    // Since SetPassword does not lower the flag, it tells that the recording needs a password, not
    // that one is still missing.
    EXPECT_TRUE(parser.IsPasswordNeeded()) << "the flag stays for the next call";
}

} // namespace
