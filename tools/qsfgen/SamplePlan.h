#pragma once
// What a generated archive holds: the cameras with their codings, every
// recording file with its times, and the events of the day, all decided
// from the options and the seed before anything is written.

#include "tools/qsfgen/AudioCoding.h"
#include "tools/qsfgen/MovingObject.h"
#include "tools/qsfgen/VideoCoding.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qsfgen {

struct GeneratorOptions {
    std::filesystem::path drive;   // host folder standing for a drive
    uint64_t seed = 1;
    int cameras = 5;
    int firstHour = 9;
    int hours = 2;
    int year = 2024;
    int month = 1;
    int day = 5;
    int width = 352;
    int height = 288;
    int frameRate = 1;
    int minutesPerFile = 10;       // two files an hour, from :00 and from :30
    std::string password = "1234"; // of the protected camera
    bool motionDay = false;        // still scenes crossed by known objects
};

struct CameraPlan {
    int channel = 0;
    VideoCoding video = VideoCoding::Mpeg4;
    AudioCoding audio = AudioCoding::None;
    bool protectedFiles = false;
};

// Seconds of the day for times within the plan.
struct RecordingPlan {
    int channel = 0;
    int startSecond = 0;      // hour × 3600 + minute × 60 + second
    int seconds = 0;          // length
    bool repeatedHour = false;
    bool closed = true;
    bool withPointOfSale = false;
    // Events inside the recording, seconds from its start.
    int motionFrom = -1;      // motion recording from here ...
    int motionTo = -1;        // ... back to normal here
    std::vector<int> sensorAt;
    std::vector<int> sensorNumber;
};

struct SamplePlan {
    GeneratorOptions options;
    std::vector<CameraPlan> cameras;
    std::vector<RecordingPlan> recordings;   // in start order, repeated-hour files last
    std::vector<MovingObject> movingObjects; // of a motion day
};

// The plan of the options: cameras cycle through MPEG-4 with mu-law, H.264
// with ADPCM, protected Motion JPEG, H.263 with G.723.1 and the camera
// maker's stream. Channel 0 also gets
// a short file in the repeated form of the last hour; the last file of
// channel 1 is left unclosed; channel 0's files have point-of-sale files.
SamplePlan PlanSample(const GeneratorOptions& options);

// "HHMMSS" and "HH:MM:SS" of a second of the day.
std::string Hhmmss(int secondOfDay);
std::string ClockText(int secondOfDay);

} // namespace qsfgen
