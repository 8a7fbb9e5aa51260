// Every recording of the sample archive opens with the QSF reading core:
// its records parse, its sidecar index lists exactly its key frames, and its
// frames and audio decode with NorvatCodec.

#include "RecordingReader.h"
#include "Platform/ByteReader.h"
#include "SampleArchive.h"
#include "TestEnvironment.h"
#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qarn::playback {
namespace {

// The bytes are copied instead of casting the pointer, which avoids alignment and aliasing trouble
// between the two GUID types. The source must hold at least as many bytes as NorvatCodecGuid.
NorvatCodecGuid CodecGuid(const qsf::Guid& guid)
{
    NorvatCodecGuid codecGuid{};
    std::memcpy(&codecGuid, guid.data(), sizeof codecGuid);
    return codecGuid;
}

// Returns the number of frames that did not decode. A decoder that could not be created counts as
// one failure, and its frames then add none. All frames go through the same decoder in file order,
// because a frame between key frames may depend on those before it.
int DecodeFailures(const test::ParsedRecording& recording)
{
    CVideoDecoder* decoder = NorvatCodec_VideoDecodeInit(CodecGuid(recording.videoGuid), 0);
    // YUV 4:2:0 needs a full luma plane and two quarter-size chroma planes: 320 by 240 takes
    // 115200 bytes.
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

// Tries the first packet only, and needs at least one: front() on an empty list is undefined, so
// the caller checks first.
bool AudioDecodes(const test::ParsedRecording& recording)
{
    AudioFormatInfo format{};
    CAudioDecoder* decoder = NorvatCodec_AudioDecodeInit(CodecGuid(recording.audioGuid), &format);
    std::vector<int16_t> samples(8 * qsfgen::kSamplesPerAudioPacket);
    AudioDecodeBuffer io{};
    io.inLength = static_cast<int32_t>(recording.audioPackets.front().size());
    io.inData = recording.audioPackets.front().data();
    // Goes in as the buffer's capacity in bytes and comes back as the bytes written. The buffer
    // has room for eight packets, so the comparison below shows that the decoder really set it.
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
        test::ParsedRecording recording;
        std::string failure;
        ASSERT_TRUE(test::ParseRecording(bytes, recording, failure)) << failure;
        // Both sides are seconds since midnight: 9:30:00 is 34200.
        EXPECT_EQ(recording.property.hour * 3600 + recording.property.minute * 60 + recording.property.second,
                  planned.startSecond);
        EXPECT_EQ(recording.property.repeatedHour != 0, planned.repeatedHour);
        // A closed file's duration equals the time of its last packet, whichever stream that
        // belongs to; an unclosed file keeps 0.
        EXPECT_EQ(recording.property.duration, planned.closed ? recording.lastTime : 0u);
        EXPECT_EQ(recording.indexBlockOffset != 0, planned.closed) << "an unclosed file has no index block";
        const qsfgen::CameraPlan& camera = plan.cameras[static_cast<size_t>(planned.channel)];
        // The top bit of the protection value marks a protected file; the other bits are not
        // compared.
        EXPECT_EQ((recording.property.protection & 0x80) != 0, camera.protectedFiles);
        EXPECT_EQ(recording.videoFrames.size(), static_cast<size_t>(planned.seconds * plan.options.frameRate));

        // Only the three letters after the dot are replaced, so 09000003.qsf leads to
        // 09000003.inx.
        const std::string sidecar = qarn::test::ReadFile(day / (name.substr(0, name.size() - 3) + "inx"));
        std::vector<QsfIndexEntry> entries;
        ByteReader reader(reinterpret_cast<const uint8_t*>(sidecar.data()), sidecar.size());
        // An entry takes eight bytes, the packet's file offset followed by its time. A shorter
        // remainder at the end is not read.
        while (reader.Remaining() >= 8) {
            const uint32_t offset = reader.U32();
            entries.push_back({offset, reader.U32()});
        }
        EXPECT_EQ(entries, recording.keyFrames);
        // Two empty lists would also compare equal above, so the presence of key frames is checked
        // separately.
        EXPECT_FALSE(recording.keyFrames.empty());

        if (camera.video != qsfgen::VideoCoding::MakerH264) {   // that stream decodes through its own session
            EXPECT_EQ(DecodeFailures(recording), 0);
        }
        EXPECT_EQ(!recording.audioPackets.empty(), camera.audio != qsfgen::AudioCoding::None);
        if (camera.video == qsfgen::VideoCoding::MakerH264) {
            // The sound inside the maker's stream is named by an audio
            // property of the maker's codec, so that the player opens it.
            EXPECT_EQ(recording.audioGuid, qsf::kMakerH264Guid);
        }
        if (!recording.audioPackets.empty()) {
            EXPECT_TRUE(AudioDecodes(recording)) << qsfgen::NameOf(camera.audio);
        }
    }
}

} // namespace
} // namespace qarn::playback
