/*
 * Plans moving squares for a day, draws them over a noisy still scene and writes down where and
 * when they move. PlanMotionDay fills plan.movingObjects, which MotionScene and WriteMotionTruth
 * both read, so it has to run before either and the pictures match the written truth. All
 * randomness comes from the plan's seed, and a picture depends on nothing but the plan, the
 * recording and its frame number.
 */
#include "tools/qsfgen/MotionDay.h"

#include "tools/qsfgen/SampleRandom.h"

#include "Platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace qsfgen {
namespace {

constexpr uint64_t kObjectStream = 0x6D6F74696F6E4441ull; // keeps the default sample's numbers apart
constexpr uint64_t kSceneStream = 0x7363656E65536565ull;
constexpr int kEdge = 16; // pixels kept clear at the picture's border
constexpr int kMiddleClearance = 32; // pixels kept clear on each side of the middle line
constexpr int kSmallestObject = 48;
constexpr int kLargestObject = 96;
constexpr int kLeastTravel = 32;
constexpr int kFirstAfter = 5; // seconds after the recording starts
constexpr int kLastBefore = 8; // seconds before it ends
constexpr int kShortest = 5; // seconds an object moves
constexpr int kLongest = 60;
constexpr int kLeastGap = 12; // seconds between two objects of a camera
constexpr int kLargestGap = 30;
constexpr uint8_t kObjectLuma = 235;
constexpr int kDarkestScene = 45;
constexpr int kSceneTones = 60; // scene luma from 45 to 45 + 60 + 6
constexpr int kSceneCell = 8;

// Turns two numbers into one well-spread value that is the same on every run. Multiplying just the
// first makes the order of the two matter.
uint64_t Mix(uint64_t a, uint64_t b)
{
    return SampleRandom(a * 0x9E3779B97F4A7C15ull ^ b).Next();
}

// The order of the random draws is part of the result: adding or moving one changes every later
// object of the same seed.
MovingObject PlanObject(const SamplePlan& plan, int channel, int startMs, int endMs, SampleRandom& random)
{
    const int width = plan.options.width;
    const int height = plan.options.height;
    // The part of one half that an object may use: 272 pixels for a width of 640. Below a width of
    // 256 the smallest object and the least travel no longer fit together.
    const int regionWidth = width / 2 - kMiddleClearance - kEdge;
    MovingObject object;
    object.channel = channel;
    object.startMs = startMs;
    object.endMs = endMs;
    object.inWatchedHalf = random.Between(0, 2) != 0;
    object.size = random.Between(kSmallestObject, std::min(kLargestObject, regionWidth - kLeastTravel));
    object.step = random.Between(8, 16);
    const int travelX = random.Between(kLeastTravel, regionWidth - object.size);
    const int travelY = random.Between(0, std::min(64, height - 2 * kEdge - object.size));
    const int regionLeft = object.inWatchedHalf ? kEdge : width / 2 + kMiddleClearance;
    // What is left of the region after size and travel is the free play. At width 640 with size 96
    // and travel 100, left is 16 to 92 in the left half, and the right edge reaches at most 288,
    // 32 pixels before the middle.
    object.left = regionLeft + random.Between(0, regionWidth - object.size - travelX);
    object.top = kEdge + random.Between(0, height - 2 * kEdge - object.size - travelY);
    // Right and bottom enclose the whole path, not the object at one moment. DrawObject gets the
    // travel back by subtracting the size.
    object.right = object.left + object.size + travelX;
    object.bottom = object.top + object.size + travelY;
    return object;
}

// Back and forth over 0..travel, `step` pixels a picture.
int PingPong(int moved, int travel)
{
    // With travel 100, 130 pixels moved give position 70 on the way back, and 230 give 30 on the
    // next way out. A travel of 0 would divide by zero; kLeastTravel rules that out.
    const int phase = moved % (2 * travel);
    return phase <= travel ? phase : 2 * travel - phase;
}

} // namespace

void PlanMotionDay(SamplePlan& plan)
{
    SampleRandom random(plan.options.seed ^ kObjectStream);
    plan.movingObjects.clear();
    for (const RecordingPlan& recording : plan.recordings) {
        // Object times are plain milliseconds of the day and could not tell a repeated hour from
        // the first one.
        if (recording.repeatedHour) {
            continue;
        }
        // Walks through the recording from object to object. It ends at the first one that would
        // reach into the last seconds: in a recording of 3600 seconds an object must be over by
        // 3592.
        for (int at = kFirstAfter + random.Between(0, kLargestGap);;) {
            const int seconds = random.Between(kShortest, kLongest);
            if (at + seconds > recording.seconds - kLastBefore) {
                break;
            }
            const int startMs = (recording.startSecond + at) * 1000;
            plan.movingObjects.push_back(
                PlanObject(plan, recording.channel, startMs, startMs + seconds * 1000, random));
            at += seconds + random.Between(kLeastGap, kLargestGap);
        }
    }
    // Orders the list by camera and then by time, which is also the order of the lines in the
    // truth file.
    std::stable_sort(
        plan.movingObjects.begin(), plan.movingObjects.end(), [](const MovingObject& a, const MovingObject& b) {
            return std::tie(a.channel, a.startMs) < std::tie(b.channel, b.startMs);
        });
}

MotionScene::MotionScene(const SamplePlan& plan, const RecordingPlan& recording)
    : m_plan(plan)
    , m_recording(recording)
{
    const int width = plan.options.width;
    const int height = plan.options.height;
    m_scene.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const uint64_t sceneSeed = Mix(plan.options.seed ^ kSceneStream, static_cast<uint64_t>(recording.channel));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Hashes the cell's position instead of drawing numbers in sequence, so all 64 pixels
            // of a cell get the same base tone. The small term added below gives the flat cells a
            // fine texture.
            const uint64_t cell
                = Mix(sceneSeed, (static_cast<uint64_t>(y / kSceneCell) << 32) | static_cast<uint64_t>(x / kSceneCell));
            const int tone = kDarkestScene + static_cast<int>(cell % kSceneTones) + (x * 3 + y * 5) % 7;
            m_scene[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(tone);
        }
    }
    const int firstMs = recording.startSecond * 1000;
    const int lastMs = firstMs + recording.seconds * 1000;
    for (const MovingObject& object : plan.movingObjects) {
        // Takes the objects that lie wholly within this recording, which is how PlanMotionDay
        // placed them.
        if (object.channel == recording.channel && object.startMs >= firstMs && object.endMs <= lastMs
            && !recording.repeatedHour) {
            m_objects.push_back(object);
        }
    }
}

void MotionScene::Draw(Picture& picture, int frame) const
{
    std::copy(m_scene.begin(), m_scene.end(), picture.Luma());
    const int frameRate = m_plan.options.frameRate;
    const int frameMs = static_cast<int>(static_cast<int64_t>(frame) * 1000 / frameRate);
    for (const MovingObject& object : m_objects) {
        DrawObject(picture, object, m_recording.startSecond * 1000 + frameMs);
    }
    // Comes after the objects so that they get noise as well as the background.
    AddNoise(picture, frame);
    // Fills from the start of Cb to the end of the planes, so both colour planes become 128 and
    // the picture is grey.
    std::fill(picture.Cb(), picture.planes.data() + picture.planes.size(), uint8_t { 128 });
}

void MotionScene::DrawObject(Picture& picture, const MovingObject& object, int dayMs) const
{
    // The end is exclusive: a picture exactly at endMs no longer shows the object.
    if (dayMs < object.startMs || dayMs >= object.endMs) {
        return;
    }
    const int frameRate = m_plan.options.frameRate;
    // Position follows from the time since the start, not from the last picture drawn, so pictures
    // may be drawn in any order.
    const int picturesIn = static_cast<int>(static_cast<int64_t>(dayMs - object.startMs) * frameRate / 1000);
    const int travelX = object.right - object.left - object.size;
    const int travelY = object.bottom - object.top - object.size;
    const int x = PingPong(picturesIn * object.step, travelX);
    const int left = object.left + x;
    // Ties the height to the sideways position, so the object runs along a straight slanted line
    // and is at full travelY when x reaches travelX. travelX is at least 32, so the division is
    // valid.
    const int top = object.top + travelY * x / travelX;
    for (int y = top; y < top + object.size; ++y) {
        std::fill_n(picture.Luma() + static_cast<size_t>(y) * picture.width + left, object.size, kObjectLuma);
    }
}

// Each pixel moves by up to two grey levels, differently in every picture.
void MotionScene::AddNoise(Picture& picture, int frame) const
{
    // Seeded anew for every picture from seed, channel, start second and frame number, so one
    // picture can be drawn again alone with the same noise.
    SampleRandom random(Mix(Mix(m_plan.options.seed, static_cast<uint64_t>(m_recording.channel)),
        (static_cast<uint64_t>(m_recording.startSecond) << 32) | static_cast<uint32_t>(frame)));
    uint8_t* luma = picture.Luma();
    const size_t pixels = m_scene.size();
    uint64_t bits = 0;
    int left = 0;
    for (size_t i = 0; i < pixels; ++i) {
        if (left == 0) {
            bits = random.Next();
            // One 64-bit number serves 21 pixels at 3 bits each, with one bit left unused.
            left = 21;
        }
        // Two bits give 0 to 3 and the third adds 0 or 1, so the result is -2 to 2. Of eight
        // equally likely patterns, -2 and 2 get one each and the values between them two each.
        // Bits 101 give 1 + 1 - 2 = 0.
        const int noise = static_cast<int>((bits & 3) + ((bits >> 2) & 1)) - 2;
        bits >>= 3;
        --left;
        luma[i] = static_cast<uint8_t>(std::clamp(luma[i] + noise, 0, 255));
    }
}

bool WriteMotionTruth(const SamplePlan& plan, const std::filesystem::path& path, std::string& error)
{
    std::string text = "channel,start_ms,end_ms,left,top,right,bottom\n";
    for (const MovingObject& object : plan.movingObjects) {
        // Seven ints of at most 11 characters with their separators take 84, so no line is cut
        // off.
        char line[96];
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d\n", object.channel, object.startMs, object.endMs,
            object.left, object.top, object.right, object.bottom);
        text += line;
    }
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!qarn::platform::WriteFileAtomically(path, text)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace qsfgen
