/*
 * Decides a whole archive in memory from the options. PlanSample sets up the cameras, places their
 * recordings hour by hour and half hour by half hour, sorts them, leaves one unclosed and adds the
 * repeated-hour file. One SampleRandom serves all draws in turn, so the order of the calls is part
 * of the result: a draw more or less changes what is drawn after it for the same seed.
 */
#include "tools/qsfgen/SamplePlan.h"

#include "tools/qsfgen/SampleRandom.h"

#include <algorithm>
#include <cstdio>

namespace qsfgen {
namespace {

// The channel in each row is a filler that PlanSample replaces; channel 5 starts again at the
// first row.
constexpr CameraPlan kCameraCycle[] = {
    {0, VideoCoding::Mpeg4, AudioCoding::MuLaw, false},
    {0, VideoCoding::H264, AudioCoding::Adpcm, false},
    {0, VideoCoding::Mjpeg, AudioCoding::None, true},
    {0, VideoCoding::H263, AudioCoding::G7231, false},
    {0, VideoCoding::MakerH264, AudioCoding::None, false},
};
constexpr int kRepeatedFileMinute = 40;
constexpr int kRepeatedFileSeconds = 120;

void PlanEvents(RecordingPlan& recording, SampleRandom& random, bool withMotion)
{
    // Keeps the motion within the recording: it starts in the first half at the latest and lasts
    // at most 120 s, which fits in the other half from 240 s up.
    if (withMotion && recording.seconds >= 240) {
        recording.motionFrom = random.Between(60, recording.seconds / 2);
        recording.motionTo = recording.motionFrom + random.Between(60, 120);
    }
    const int sensors = random.Between(1, 2);
    // Sensor events keep 5 s away from both ends, so a recording of 10 s or less gets none.
    for (int i = 0; i < sensors && recording.seconds > 10; ++i) {
        recording.sensorAt.push_back(random.Between(5, recording.seconds - 5));
        recording.sensorNumber.push_back(random.Between(0, 7));
    }
    std::sort(recording.sensorAt.begin(), recording.sensorAt.end());
}

} // namespace

SamplePlan PlanSample(const GeneratorOptions& options)
{
    SamplePlan plan;
    plan.options = options;
    SampleRandom random(options.seed);
    for (int channel = 0; channel < options.cameras; ++channel) {
        CameraPlan camera = kCameraCycle[channel % std::size(kCameraCycle)];
        camera.channel = channel;
        plan.cameras.push_back(camera);
    }
    const int seconds = options.minutesPerFile * 60;
    for (int hour = options.firstHour; hour < options.firstHour + options.hours; ++hour) {
        for (int half : {0, 30}) {
            for (const CameraPlan& camera : plan.cameras) {
                RecordingPlan recording;
                recording.channel = camera.channel;
                recording.startSecond = hour * 3600 + half * 60 + random.Between(0, 30);
                recording.seconds = seconds;
                recording.withPointOfSale = camera.channel == 0;
                PlanEvents(recording, random, camera.video == VideoCoding::Mpeg4 || camera.protectedFiles);
                plan.recordings.push_back(recording);
            }
        }
    }
    // The random delays can leave the cameras of one half hour out of order; a stable sort keeps
    // equal starts in channel order.
    std::stable_sort(plan.recordings.begin(), plan.recordings.end(),
                     [](const RecordingPlan& a, const RecordingPlan& b) { return a.startSecond < b.startSecond; });
    if (options.cameras > 1) {
        auto last = std::find_if(plan.recordings.rbegin(), plan.recordings.rend(),
                                 [](const RecordingPlan& r) { return r.channel == 1; });
        last->closed = false;
    }
    // Added after the sort so that it stays last. With hours 9 and 10 it starts at 10 * 3600 + 40
    // * 60 = 38,400 s. PlanEvents is not run for it, so it has no motion or sensor events.
    RecordingPlan repeated;
    repeated.channel = 0;
    repeated.startSecond = (options.firstHour + options.hours - 1) * 3600 + kRepeatedFileMinute * 60;
    repeated.seconds = kRepeatedFileSeconds;
    repeated.repeatedHour = true;
    plan.recordings.push_back(repeated);
    return plan;
}

std::string Hhmmss(int secondOfDay)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", secondOfDay / 3600 % 100, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return text;
}

std::string ClockText(int secondOfDay)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600 % 100, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return text;
}

} // namespace qsfgen
