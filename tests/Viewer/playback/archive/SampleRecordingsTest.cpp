// Every recording of the sample archive opens with the QSF reading core:
// its records parse, its sidecar index lists exactly its key frames, and its
// frames and audio decode with NorvatCodec.

#include "SampleArchive.h"
#include "TestEnvironment.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Viewer/playback/QsfRecordParser.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

struct ParsedRecording {
    QsfFileProperty property;
    qsf::Guid videoGuid{};
    qsf::Guid audioGuid{};
    uint8_t audioStream = 0xFF;
    uint32_t indexBlockOffset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<QsfIndexEntry> keyFrames;
    std::vector<std::vector<uint8_t>> videoFrames;
    std::vector<std::vector<uint8_t>> audioPackets;
    uint32_t lastTime = 0;
};

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Walks the header objects and packets with the record parser; false at the
// first record that does not parse.
bool Parse(std::vector<uint8_t> bytes, ParsedRecording& out, std::string& failure)
{
    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    if (bytes.size() < 8 || U32(bytes, 0) != qsf::kTagFileHeader) {
        failure = "no file header";
        return false;
    }
    const size_t firstPacket = U32(bytes, 4) + 8;
    for (size_t at = 8; at < firstPacket;) {
        const uint32_t length = U32(bytes, at + 4);
        parser.ParseRecord(bytes.data() + at, length, kind);
        if (kind == qsf::kKindUnknown || length < 8) {
            failure = "header object at " + std::to_string(at);
            return false;
        }
        at += length;
    }
    out.property = parser.FileProperty();
    out.videoGuid = parser.VideoProperty().guid;
    out.width = parser.VideoProperty().width;
    out.height = parser.VideoProperty().height;
    out.audioGuid = parser.AudioProperty().guid;
    if (parser.AudioProperty().tag != 0) {
        out.audioStream = parser.AudioProperty().streamNumber;
    }
    out.indexBlockOffset = parser.IndexObject().value;
    const size_t packetsEnd = out.indexBlockOffset ? out.indexBlockOffset : bytes.size();
    std::vector<uint8_t> frame;
    for (size_t at = firstPacket; at + 2 <= packetsEnd;) {
        const size_t length = bytes[at] | bytes[at + 1] << 8;
        if (length == 0 || at + length > packetsEnd) {
            break;
        }
        parser.ParseRecord(bytes.data() + at, length, kind);
        const QsfPacketHeader& packet = parser.PacketHeader();
        if (kind != qsf::kKindPacket) {
            failure = "packet at " + std::to_string(at);
            return false;
        }
        const std::vector<uint8_t> payload(packet.payload, packet.payload + packet.payloadLength);
        if (packet.streamNumber == out.audioStream) {
            out.audioPackets.push_back(payload);
        } else {
            if (packet.keyFrame && packet.fragmentNumber == 0) {
                out.keyFrames.push_back({static_cast<uint32_t>(at), packet.timeStamp});
            }
            frame.insert(frame.end(), payload.begin(), payload.end());
            if (!packet.fragmented || packet.fragmentNumber + 1 == packet.fragmentCount) {
                out.videoFrames.push_back(std::move(frame));
                frame.clear();
            }
        }
        out.lastTime = packet.timeStamp;
        at += length;
    }
    return true;
}

NorvatCodecGuid CodecGuid(const qsf::Guid& guid)
{
    NorvatCodecGuid codecGuid{};
    std::memcpy(&codecGuid, guid.data(), sizeof codecGuid);
    return codecGuid;
}

int DecodeFailures(const ParsedRecording& recording)
{
    CVideoDecoder* decoder = NorvatCodec_VideoDecodeInit(CodecGuid(recording.videoGuid), 0);
    std::vector<uint8_t> picture(static_cast<size_t>(recording.width) * recording.height * 3 / 2);
    int failures = decoder ? 0 : 1;
    for (const auto& frame : recording.videoFrames) {
        EncodedPacket packet{};
        packet.length = static_cast<int32_t>(frame.size());
        packet.data = frame.data();
        VideoFrameDesc out{NORVATCODEC_FORMAT_YUV420, recording.width, recording.height,
                           static_cast<int32_t>(picture.size()), picture.data()};
        failures += decoder && NorvatCodec_VideoDecode(decoder, &packet, &out) != 0 ? 1 : 0;
    }
    NorvatCodec_VideoDecodeClose(decoder);
    return failures;
}

bool AudioDecodes(const ParsedRecording& recording)
{
    AudioFormatInfo format{};
    CAudioDecoder* decoder = NorvatCodec_AudioDecodeInit(CodecGuid(recording.audioGuid), &format);
    std::vector<int16_t> samples(8 * qsfgen::kSamplesPerAudioPacket);
    AudioDecodeBuffer io{};
    io.inLength = static_cast<int32_t>(recording.audioPackets.front().size());
    io.inData = recording.audioPackets.front().data();
    io.outLength = static_cast<int32_t>(samples.size() * sizeof(int16_t));
    io.outBuffer = samples.data();
    const bool decoded = decoder && NorvatCodec_AudioDecode(decoder, &io) == 0
        && io.outLength == static_cast<int32_t>(qsfgen::kSamplesPerAudioPacket * sizeof(int16_t));
    NorvatCodec_AudioDecodeClose(decoder);
    return decoded;
}

TEST(SampleRecordings, EveryRecordingParsesItsIndexIsCompleteAndItsFramesDecode)
{
    const qsfgen::SamplePlan& plan = test::SamplePlanOfRun();
    const auto day = test::SampleDrive() / "QarnTech" / "Qarn" / "20240105";
    for (const qsfgen::RecordingPlan& planned : plan.recordings) {
        const std::string name = qsfgen::RecordingNameOf(planned);
        SCOPED_TRACE(name);
        const std::string bytes = qarn::test::ReadFile(day / name);
        ParsedRecording recording;
        std::string failure;
        ASSERT_TRUE(Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()), recording, failure)) << failure;
        EXPECT_EQ(recording.property.hour * 3600 + recording.property.minute * 60 + recording.property.second,
                  planned.startSecond);
        EXPECT_EQ(recording.property.repeatedHour != 0, planned.repeatedHour);
        EXPECT_EQ(recording.property.duration, planned.closed ? recording.lastTime : 0u);
        EXPECT_EQ(recording.indexBlockOffset != 0, planned.closed) << "an unclosed file has no index block";
        const qsfgen::CameraPlan& camera = plan.cameras[static_cast<size_t>(planned.channel)];
        EXPECT_EQ((recording.property.protection & 0x80) != 0, camera.protectedFiles);
        EXPECT_EQ(recording.videoFrames.size(), static_cast<size_t>(planned.seconds * plan.options.frameRate));

        const std::string sidecar = qarn::test::ReadFile(day / (name.substr(0, name.size() - 3) + "inx"));
        std::vector<QsfIndexEntry> entries;
        for (size_t at = 0; at + 8 <= sidecar.size(); at += 8) {
            const std::vector<uint8_t> entry(sidecar.begin() + static_cast<long>(at), sidecar.begin() + static_cast<long>(at) + 8);
            entries.push_back({U32(entry, 0), U32(entry, 4)});
        }
        EXPECT_EQ(entries, recording.keyFrames);
        EXPECT_FALSE(recording.keyFrames.empty());

        EXPECT_EQ(DecodeFailures(recording), 0);
        EXPECT_EQ(!recording.audioPackets.empty(), camera.audio != qsfgen::AudioCoding::None);
        if (!recording.audioPackets.empty()) {
            EXPECT_TRUE(AudioDecodes(recording)) << qsfgen::NameOf(camera.audio);
        }
    }
}

} // namespace
} // namespace qarn::playback
