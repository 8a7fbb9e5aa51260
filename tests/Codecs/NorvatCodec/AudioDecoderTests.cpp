// The audio decoders: ADPCM and mu-law sample values, G.723.1 framing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CodecTestStreams.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"

using namespace codec_test;

namespace {

const AudioFormatInfo kViewerFormat = {{16, 0, 2, 0}};

// Holds one decoder from Init to Close. The destructor expects Close to succeed, so Init must give
// a handle even for a type that Decode later refuses.
class AudioDecoder {
public:
    explicit AudioDecoder(const NorvatCodecGuid& guid) : m_decoder(NorvatCodec_AudioDecodeInit(guid, &kViewerFormat)) {}
    ~AudioDecoder() { EXPECT_EQ(NorvatCodec_AudioDecodeClose(m_decoder), 0); }

    // Decodes into a buffer of `capacity` bytes; returns the result code.
    int32_t Decode(const Bytes& in, size_t capacity, std::vector<int16_t>& samples, int32_t flags = 0)
    {
        // Eight samples beyond the capacity are set to a marker, and the first of them is checked
        // after the call. With a capacity of 6 bytes the vector has 11 samples and index 3 must
        // keep 0x7777.
        samples.assign(capacity / 2 + 8, 0x7777);
        AudioDecodeBuffer io{static_cast<int32_t>(in.size()), in.data(), static_cast<int32_t>(capacity), samples.data(),
                             flags};
        const int32_t result = NorvatCodec_AudioDecode(m_decoder, &io);
        EXPECT_EQ(samples[capacity / 2], 0x7777) << "nothing written beyond the capacity";
        samples.resize(result == 0 ? static_cast<size_t>(io.outLength) / 2 : 0);
        return result;
    }

    int32_t QueryBytes(const Bytes& in)
    {
        // Without room or an output pointer the call only reports the bytes it would need, and
        // bytes held from earlier calls stay held.
        AudioDecodeBuffer io{static_cast<int32_t>(in.size()), in.data(), 0, nullptr, 0};
        EXPECT_EQ(NorvatCodec_AudioDecode(m_decoder, &io), 0);
        return io.outLength;
    }

    CAudioDecoder* Get() { return m_decoder; }

private:
    CAudioDecoder* m_decoder;
};

TEST(ImaAdpcm, DecodesPacketsWithTheirOwnStartingState)
{
    // The last four bytes give the starting sample, low byte first, and the step index; each byte
    // before them holds two samples, high half first. For 0x77 from 0 at index 0 the step is 7, so
    // 7 * 7 / 4 gives 12; the index rises by 8 to step 16, and 16 * 7 / 4 adds 28, giving 40. From
    // index 88 a 0 adds nothing and lowers the index to 87, whose step 29794 / 4 gives 7448.
    const struct {
        Bytes packet;
        std::vector<int16_t> samples;
    } cases[] = {
        {{0x80, 0x08, 0x00, 0x00, 0x00}, {8, 8}},
        {{0x77, 0x00, 0x00, 0x00, 0x00}, {12, 40}},
        {{0x77, 0xFE, 0x7F, 0x00, 0x00}, {32767, 32767}},       // clamped at the top
        {{0xFF, 0x01, 0x80, 0x00, 0x00}, {-32768, -32768}},     // and at the bottom
        {{0x01, 0x00, 0x00, 0xC8, 0x00}, {0, 7448}},            // an index above 88 counts as 88
        {{0x00, 0x00, 0x00}, {}},                               // shorter than its trailer
    };
    AudioDecoder decoder(kAdpcmGuid);
    for (const auto& c : cases) {
        std::vector<int16_t> samples;
        ASSERT_EQ(decoder.Decode(c.packet, 64, samples), 0);
        EXPECT_EQ(samples, c.samples);
    }
}

TEST(ImaAdpcm, StopsAtTheOutputCapacity)
{
    AudioDecoder decoder(kAdpcmGuid);
    // Four data bytes hold eight samples, which need 16 bytes of room. Six bytes have room for
    // three samples, but a byte gives two at a time, so decoding stops at two.
    const Bytes packet = {0x11, 0x22, 0x33, 0x44, 0x10, 0x00, 0x05, 0x00};
    std::vector<int16_t> samples;
    ASSERT_EQ(decoder.Decode(packet, 6, samples), 0);
    EXPECT_EQ(samples.size(), 2u) << "whole bytes only: two samples in six bytes of room";
    ASSERT_EQ(decoder.Decode(packet, 16, samples), 0);
    EXPECT_EQ(samples.size(), 8u);
}

TEST(MuLaw, ExpandsEachByte)
{
    AudioDecoder decoder(kMuLawGuid);
    std::vector<int16_t> samples;
    ASSERT_EQ(decoder.Decode({0xFF, 0x00, 0x80, 0x7F}, 64, samples), 0);
    // The bytes are stored inverted, so 0xFF and 0x7F are the two zeros, and a clear top bit means
    // a negative value.
    EXPECT_EQ(samples, (std::vector<int16_t>{0, -32124, 32124, 0}));
    ASSERT_EQ(decoder.Decode({0x10, 0x20, 0x30}, 4, samples), 0);
    EXPECT_EQ(samples.size(), 2u);
}

TEST(AudioDecode, RefusesUnsupportedTypesAndMissingInput)
{
    // Result 1 stands for a type the decoder cannot handle, 2 for a missing decoder, record or
    // input.
    for (const NorvatCodecGuid& guid : {kPcmGuid, kH264Guid, NorvatCodecGuid{7, 7, 7, {7}}}) {
        AudioDecoder decoder(guid);
        std::vector<int16_t> samples;
        EXPECT_EQ(decoder.Decode({1, 2, 3, 4, 5, 6}, 64, samples), 1);
    }
    AudioDecoder decoder(kMuLawGuid);
    AudioDecodeBuffer io{4, nullptr, 16, nullptr, 0};
    EXPECT_EQ(NorvatCodec_AudioDecode(decoder.Get(), &io), 2);
    EXPECT_EQ(NorvatCodec_AudioDecode(decoder.Get(), nullptr), 2);
    EXPECT_EQ(NorvatCodec_AudioDecode(nullptr, &io), 2);
    EXPECT_EQ(NorvatCodec_AudioDecodeClose(nullptr), 2);
}

TEST(G7231, HoldsAFrameThatContinuesInTheNextCall)
{
    const std::vector<Bytes> frames = EncodeG7231Tone(2);
    ASSERT_EQ(frames[0].size(), 24u);
    Bytes first = frames[0];
    first.insert(first.end(), frames[1].begin(), frames[1].begin() + 6);
    const Bytes rest(frames[1].begin() + 6, frames[1].end());
    ASSERT_EQ(rest.size(), 18u);

    AudioDecoder decoder(kG7231Guid);
    // The 30 bytes hold one whole frame of 24, which is 240 samples or 480 bytes; the six left
    // over are not counted.
    EXPECT_EQ(decoder.QueryBytes(first), 480);
    std::vector<int16_t> samples;
    ASSERT_EQ(decoder.Decode(first, 4800, samples), 0);
    EXPECT_EQ(samples.size(), 240u);
    EXPECT_EQ(decoder.QueryBytes(rest), 480) << "the held frame counts";
    // Six held bytes and four new ones make only ten of 24, yet the answer is one whole frame: it
    // is the room to offer, not the length that the next decode must deliver.
    EXPECT_EQ(decoder.QueryBytes(Bytes(frames[1].begin() + 6, frames[1].begin() + 10)), 480);
    ASSERT_EQ(decoder.Decode(Bytes(rest.begin(), rest.begin() + 8), 4800, samples), 0);
    EXPECT_TRUE(samples.empty()) << "still ten bytes missing";
    ASSERT_EQ(decoder.Decode(Bytes(rest.begin() + 8, rest.end()), 4800, samples), 0);
    EXPECT_EQ(samples.size(), 240u);
}

TEST(G7231, SilenceUntransmittedAndErasedFramesKeepTheirTime)
{
    const std::vector<Bytes> frames = EncodeG7231Tone(3);
    AudioDecoder decoder(kG7231Guid);
    std::vector<int16_t> samples;
    ASSERT_EQ(decoder.Decode(frames[0], 4800, samples), 0);
    EXPECT_EQ(samples.size(), 240u);
    ASSERT_EQ(decoder.Decode(frames[1], 4800, samples, 1), 0);
    EXPECT_EQ(samples.size(), 240u) << "an erased frame is concealed";
    // The low two bits of the first byte give the frame type: 2 is a 4-byte silence frame and 3 a
    // single byte for a frame not sent. Each still stands for 240 samples.
    const Bytes sid = {0x02, 0x00, 0x00, 0x00};
    const Bytes untransmitted = {0x03};
    for (const Bytes& frame : {sid, untransmitted}) {
        ASSERT_EQ(decoder.Decode(frame, 4800, samples), 0);
        EXPECT_EQ(samples.size(), 240u);
        ASSERT_EQ(decoder.Decode(frame, 4800, samples, 1), 0);
        EXPECT_EQ(samples.size(), 240u);
    }
    Bytes three = frames[0];
    three.insert(three.end(), frames[1].begin(), frames[1].end());
    three.insert(three.end(), frames[2].begin(), frames[2].end());
    // Three frames need 1440 bytes; two take 960, and the 40 left hold no whole frame.
    ASSERT_EQ(decoder.Decode(three, 1000, samples), 0);
    EXPECT_EQ(samples.size(), 480u) << "two whole frames fit in 1000 bytes";
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The lag from 20 to 120 samples at which the samples best repeat themselves.
int PitchLag(const std::vector<int16_t>& samples)
{
    int best = 0;
    double bestScore = -1.0;
    for (int lag = 20; lag <= 120; ++lag) {
        double score = 0.0;
        for (size_t i = static_cast<size_t>(lag); i < samples.size(); ++i) {
            score += static_cast<double>(samples[i]) * samples[i - static_cast<size_t>(lag)];
        }
        // A long lag has fewer products: of 240 samples, lag 20 pairs 220 and lag 120 only 120.
        // The mean keeps them comparable. The samples must number more than 120.
        score /= static_cast<double>(samples.size() - static_cast<size_t>(lag));
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// Concealment, as the recommendation does it: an erased frame goes on with
// the pitch of the frames before, quieter and without a jump at the frame
// boundary, and further erased frames fade.
TEST(G7231, ErasedFramesContinueThePitchOfTheFrameBeforeAndFade)
{
    const std::vector<Bytes> frames = EncodeG7231Tone(11);
    AudioDecoder decoder(kG7231Guid);
    std::vector<int16_t> before;
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_EQ(decoder.Decode(frames[i], 480, before), 0);
        ASSERT_EQ(before.size(), 240u);
    }
    std::vector<std::vector<int16_t>> concealed(3);
    for (size_t i = 0; i < concealed.size(); ++i) {
        ASSERT_EQ(decoder.Decode(frames[8 + i], 480, concealed[i], 1), 0);
        ASSERT_EQ(concealed[i].size(), 240u);
    }
    // Each Decode replaces the samples, so this measures the eighth frame only.
    const double beforeRms = Rms(before);
    ASSERT_GT(beforeRms, 1000.0) << "the tone decodes";
    const double firstRms = Rms(concealed[0]);
    EXPECT_GT(firstRms, 0.2 * beforeRms) << "the first erased frame is not dropped to silence";
    EXPECT_LT(firstRms, beforeRms) << "it is quieter than the frame before";
    EXPECT_NEAR(PitchLag(concealed[0]), PitchLag(before), 3) << "it repeats the pitch of the frame before";
    EXPECT_LT(std::abs(concealed[0].front() - before.back()), 0.5 * beforeRms) << "no jump at the frame boundary";
    EXPECT_LT(Rms(concealed[1]), firstRms) << "further erased frames fade";
    EXPECT_LT(Rms(concealed[2]), firstRms) << "further erased frames fade";
}

} // namespace
