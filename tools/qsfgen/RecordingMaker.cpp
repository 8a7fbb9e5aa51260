/*
 * Turns one planned recording into a file: it opens the encoders, describes the recording to a
 * QsfWriter, feeds it encoded pictures and sound in time order and has the file written last.
 * LayoutOf and WriteRecording both go by the same CameraPlan, so the header names the coding that
 * the encoders produce. Packet times are milliseconds from the start of the recording. The first
 * failure ends the work with a reason in error.
 */
#include "tools/qsfgen/RecordingMaker.h"

#include "tools/qsfgen/MotionDay.h"

#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfWriter.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace qsfgen {
namespace {

constexpr size_t kLargestPacketPayload = 32'000;
constexpr uint8_t kAudioStream = 1;
constexpr uint32_t kMakerSoundRate = 16000;
constexpr uint8_t kPasswordGuarded = 0x80;
constexpr int kToneBaseFrequency = 440;

// The channel doubles as the position in plan.cameras, as PlanSample fills it; at() throws for a
// channel that has no camera.
const CameraPlan& CameraOf(const SamplePlan& plan, int channel)
{
    return plan.cameras.at(static_cast<size_t>(channel));
}

QsfRecordingLayout LayoutOf(const SamplePlan& plan, const RecordingPlan& recording)
{
    const CameraPlan& camera = CameraOf(plan, recording.channel);
    QsfRecordingLayout layout;
    layout.version = 18;
    layout.year = static_cast<uint16_t>(plan.options.year);
    layout.month = static_cast<uint8_t>(plan.options.month);
    layout.day = static_cast<uint8_t>(plan.options.day);
    // A start of 37,215 s becomes 10:20:15, from 37,215 / 3600 = 10, 620 % 60 = 20 and 37,215 % 60
    // = 15.
    layout.startHour = static_cast<uint8_t>(recording.startSecond / 3600);
    layout.startMinute = static_cast<uint8_t>(recording.startSecond / 60 % 60);
    layout.startSecond = static_cast<uint8_t>(recording.startSecond % 60);
    layout.repeatedHour = recording.repeatedHour ? 1 : 0;
    layout.channel = static_cast<uint8_t>(recording.channel);
    layout.title = std::to_string(recording.channel + 1) + ".Camera";
    layout.videoGuid = VideoGuidOf(camera.video);
    layout.width = static_cast<uint16_t>(plan.options.width);
    layout.height = static_cast<uint16_t>(plan.options.height);
    // The layout gets the CRC-32 of the password, not its text; for other cameras both fields keep
    // their defaults.
    if (camera.protectedFiles) {
        layout.protection = kPasswordGuarded;
        layout.passwordDigest = CEncryption::Crc32(plan.options.password.data(),
                                                   static_cast<int>(plan.options.password.size()));
    }
    if (camera.audio != AudioCoding::None) {
        QsfAudioLayout audio;
        audio.guid = AudioGuidOf(camera.audio);
        audio.streamNumber = kAudioStream;
        audio.sampleRateDiv10 = kAudioSampleRate / 10;
        audio.channels = 1;
        layout.audio = audio;
    } else if (camera.video == VideoCoding::MakerH264) {
        // The maker's stream carries its own sound; a recorder names it in an
        // audio property of the maker's codec, which lets the player open
        // the channel's sound (16,000 Hz, one channel).
        QsfAudioLayout audio;
        audio.guid = qsf::kMakerH264Guid;
        audio.streamNumber = kAudioStream;
        audio.sampleRateDiv10 = kMakerSoundRate / 10;
        audio.channels = 1;
        layout.audio = audio;
    }
    layout.index = QsfIndexPlacement::BlockAndSidecar;
    layout.closed = recording.closed;
    return layout;
}

// Rounds up, so 32,000 bytes make 1 fragment and 32,001 make 2; an empty payload still counts as
// 1.
int FragmentsFor(size_t size)
{
    return static_cast<int>(std::max<size_t>(1, (size + kLargestPacketPayload - 1) / kLargestPacketPayload));
}

} // namespace

// Channels lie 110 Hz apart, from 440 Hz for channel 0 to 880 Hz for channel 4, so they can be
// told apart by ear.
int ToneFrequencyOf(int channel)
{
    return kToneBaseFrequency + 110 * channel;
}

// The "d" keeps a repeated-hour file apart from a normal one with the same start and channel,
// whose name would otherwise be equal.
std::string RecordingNameOf(const RecordingPlan& recording)
{
    char channel[4];
    std::snprintf(channel, sizeof channel, "%02d", recording.channel);
    return Hhmmss(recording.startSecond) + channel + (recording.repeatedHour ? "d.qsf" : ".qsf");
}

bool WriteRecording(const SamplePlan& plan, const RecordingPlan& recording, const std::filesystem::path& path,
                    std::string& error)
{
    const GeneratorOptions& options = plan.options;
    const CameraPlan& camera = CameraOf(plan, recording.channel);
    const int frames = recording.seconds * options.frameRate;
    const int tone = ToneFrequencyOf(recording.channel);
    auto video = MakeVideoEncoder(camera.video, {options.width, options.height, options.frameRate,
                                                 std::max(1, options.frameRate * 10), tone});
    if (!video) {
        error = std::string("cannot open the ") + NameOf(camera.video) + " encoder";
        return false;
    }
    auto audio = MakeAudioEncoder(camera.audio);
    // A null audio encoder is an error only when the plan asks for sound; otherwise the loop below
    // skips sound by testing the pointer.
    if (camera.audio != AudioCoding::None && !audio) {
        error = std::string("cannot open the ") + NameOf(camera.audio) + " encoder";
        return false;
    }

    QsfWriter writer(LayoutOf(plan, recording));
    Picture picture = MakePicture(options.width, options.height);
    std::optional<MotionScene> motionScene;
    if (options.motionDay) {
        // MotionScene keeps references to plan and recording; both belong to the caller and
        // outlive it.
        motionScene.emplace(plan, recording);
    }
    EncodedFrame encoded;
    uint64_t audioSamples = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // Working from the frame number keeps rounding from adding up: at 3 pictures a second the
        // times are 0, 333, 666 and 1000. The 64-bit product avoids the overflow an int would
        // reach past frame 2,147,483.
        const uint32_t time = static_cast<uint32_t>(static_cast<int64_t>(frame) * 1000 / options.frameRate);
        // Adds sound until it has passed this picture's time. A packet that starts in the same
        // millisecond goes before the picture, and the times handed to the writer never step back.
        while (audio && audioSamples * 1000 / kAudioSampleRate <= time) {
            const auto samples = ToneSamples(audioSamples, kSamplesPerAudioPacket, tone, kAudioSampleRate);
            QsfPacketFields packet;
            packet.stream = kAudioStream;
            packet.time = static_cast<uint32_t>(audioSamples * 1000 / kAudioSampleRate);
            if (!audio->Encode(samples, packet.payload) || !writer.AddPacket(packet)) {
                error = "cannot add an audio packet";
                return false;
            }
            audioSamples += kSamplesPerAudioPacket;
        }
        if (motionScene) {
            motionScene->Draw(picture, frame);
        } else {
            DrawPicture(picture, recording.channel + 1, frame,
                        ClockText(recording.startSecond + frame / options.frameRate));
        }
        if (!video->Encode(picture, encoded)) {
            error = std::string("the ") + NameOf(camera.video) + " encoder failed";
            return false;
        }
        QsfPacketFields packet;
        packet.time = time;
        packet.keyFrame = encoded.keyFrame;
        // The move takes the bytes out of encoded, so the fragments are counted from the packet's
        // payload.
        packet.payload = std::move(encoded.bytes);
        if (!writer.AddFrame(packet, FragmentsFor(packet.payload.size()))) {
            error = "cannot add a video frame";
            return false;
        }
    }
    // The error code is dropped, so the outcome rests on WriteFile alone.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!writer.WriteFile(path)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace qsfgen
