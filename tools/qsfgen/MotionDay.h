#pragma once
// The motion day: still textured scenes with a few grey levels of seeded
// noise and no clock text, crossed now and then by bright squares whose
// times and rectangles are known, so that a motion search can be held
// against the truth.
//
// Each square (48 to 96 pixels, at least 100 grey levels brighter than the
// scene) moves back and forth in its rectangle for 5 to 60 s; squares of a
// camera come at least 10 s apart. A rectangle lies wholly in the left half
// of the picture (the watched half) or wholly in the right half, at least
// 32 pixels clear of the middle line, so that a search over the left half
// sees the first kind only.

#include "tools/qsfgen/Picture.h"
#include "tools/qsfgen/SamplePlan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qsfgen {

// The smallest picture a motion day is made in.
constexpr int kMotionDayMinWidth = 320;
constexpr int kMotionDayMinHeight = 240;

// Plans the moving objects of every recording (none in the repeated hour)
// into `plan`, from its seed.
void PlanMotionDay(SamplePlan& plan);

// Draws the pictures of one recording of a motion day.
class MotionScene {
public:
    MotionScene(const SamplePlan& plan, const RecordingPlan& recording);

    // The picture at `frame` of the recording.
    void Draw(Picture& picture, int frame) const;

private:
    void AddNoise(Picture& picture, int frame) const;
    void DrawObject(Picture& picture, const MovingObject& object, int frameMs) const;

    const SamplePlan& m_plan;
    const RecordingPlan& m_recording;
    std::vector<uint8_t> m_scene; // the still luma plane
    std::vector<MovingObject> m_objects;
};

// Writes the truth CSV: a header, then a line per object,
// "channel,start_ms,end_ms,left,top,right,bottom", in channel and time
// order. False with a reason when it cannot be written.
bool WriteMotionTruth(const SamplePlan& plan, const std::filesystem::path& path, std::string& error);

} // namespace qsfgen
