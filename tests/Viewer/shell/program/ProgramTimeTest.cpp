// Moving through time in the running QarnViewer: fast play in both
// directions and single steps, in the form and the skin and in each screen
// mode, read off every tile against the pictures the generator drew.

#include "Viewer/shell/core/PasswordHash.h"
#include "tools/qsfgen/DayFilesMaker.h"
#include "tools/qsfgen/RecordingMaker.h"
#include "ProgramStarts.h"
#include "ProgramSteps.h"
#include "ProgramTiles.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace qarn::test {
namespace {

struct TimeCase {
    const char* name;
    bool skin;
    int screenMode;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string ModeButton(const TimeCase& c)
{
    static const std::map<int, std::pair<const char*, const char*>> kButtons = {
        {1, {"1332", "Mode01"}}, {4, {"1334", "Mode04"}}, {9, {"1336", "Mode09"}}, {16, {"1339", "Mode16"}}};
    const auto& names = kButtons.at(c.screenMode);
    return c.skin ? names.second : names.first;
}

std::string Button(const TimeCase& c, const char* form, const char* skin)
{
    return c.skin ? skin : form;
}

// Starts the program on four cameras (unless an archive was written
// already) at a moment every camera records (their first files run from
// 09:00:23 to 09:02:09, or to 09:10:09 with ten-minute files) and shows it
// paused in the case's screen mode.
void StartAtTheMoment(ViewerProgram& viewer, const TimeCase& c, const std::string& moment = "09:01:00", int minutesPerFile = 2,
    const char* channel = "01")
{
    if (viewer.Plan().recordings.empty()) {
        ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4, minutesPerFile));
    }
    const QStringList line{"2024-01-05", QString::fromStdString(moment), channel};
    ASSERT_NO_FATAL_FAILURE(StartWithLine(viewer, c.skin, line));
    ASSERT_EQ(viewer.Ask("click " + ModeButton(c)), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    if (c.screenMode > 1) {
        // The start line shows its channel alone; Search shows the moment
        // on every tile of the mode.
        ASSERT_EQ(viewer.Ask(c.skin ? "click SearchTime" : "click 1033"), "ok");
        ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    }
    const size_t shown = std::min(static_cast<size_t>(c.screenMode), viewer.Plan().cameras.size());
    ASSERT_TRUE(WaitForTiles(viewer, shown)) << viewer.Ask("probe tiles");
}

std::string Describe(const std::vector<Tile>& tiles)
{
    std::string text;
    for (const Tile& tile : tiles)
        text += std::to_string(tile.channel) + "=" + Clock(tile.millisecondOfDay) + "|" + tile.label + " ";
    return text;
}

// Reads the tiles for a few seconds of play from `before`: every tile moves
// only in the direction of play, and the furthest behind moves more than
// `faster` times the watch's time (on a loaded machine the channels can take
// a while to turn, so the watch goes on until it did, within the kit's wait).
// Tiles are compared by channel: the probe leaves out a tile whose channel
// is opening its next file, until that file's first picture (the screen keeps
// the last one), but never for long. The last reading.
std::vector<Tile> WatchTiles(ViewerProgram& viewer, const std::vector<Tile>& before, bool forward, int kWatchMs = 3000,
    int faster = 2)
{
    const auto lagging = [forward](const std::vector<Tile>& tiles) {
        int found = forward ? 1 << 30 : -1;
        for (const Tile& tile : tiles)
            found = forward ? std::min(found, tile.millisecondOfDay) : std::max(found, tile.millisecondOfDay);
        return found;
    };
    const auto movedFar = [&](const std::vector<Tile>& now) {
        const int moved = forward ? lagging(now) - lagging(before) : lagging(before) - lagging(now);
        return moved > kWatchMs * faster;
    };
    std::map<int, Tile> last;
    for (const Tile& tile : before)
        last[tile.channel] = tile;
    QElapsedTimer timer;
    timer.start();
    std::vector<Tile> reading = before;
    std::string seen = Describe(before);
    int changing = 0;
    while (timer.elapsed() < kWatchMs
        || ((reading.size() < before.size() || !movedFar(reading)) && timer.elapsed() < ViewerProgram::kWaitMs)) {
        QThread::msleep(250);
        reading = ReadTiles(viewer);
        seen += "\n" + Describe(reading);
        EXPECT_LE(reading.size(), before.size()) << seen;
        changing = reading.size() < before.size() ? changing + 1 : 0;
        EXPECT_LT(changing, 8) << "a tile stayed away for two seconds:\n" << seen;
        for (const Tile& tile : reading) {
            const auto was = last.find(tile.channel);
            EXPECT_NE(was, last.end()) << "channel " << tile.channel << " came up:\n" << seen;
            if (was == last.end())
                continue;
            const int moved = tile.millisecondOfDay - was->second.millisecondOfDay;
            EXPECT_GE(forward ? moved : -moved, 0) << "channel " << tile.channel << " from "
                                                   << Clock(was->second.millisecondOfDay) << " to "
                                                   << Clock(tile.millisecondOfDay) << ":\n" << seen;
            was->second = tile;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(reading.size(), before.size()) << seen;
    const int moved = forward ? lagging(reading) - lagging(before) : lagging(before) - lagging(reading);
    EXPECT_GT(moved, kWatchMs * faster) << "the furthest behind moved " << moved << " ms in " << timer.elapsed() << " ms:\n"
                                        << seen;
    return reading;
}

// The tiles once two readings half a second apart agree.
std::vector<Tile> SettledTiles(ViewerProgram& viewer)
{
    // A step back decodes a whole group of pictures per channel, so on a
    // loaded machine one tile can take well over half a second longer than
    // the others: the tiles count as settled once they stayed the same for
    // a second and a half.
    std::vector<Tile> last = ReadTiles(viewer);
    int sameReads = 0;
    for (int k = 0; k < 60 && sameReads < 3; ++k) {
        QThread::msleep(500);
        std::vector<Tile> now = ReadTiles(viewer);
        bool same = now.size() == last.size();
        for (size_t i = 0; same && i < now.size(); ++i)
            same = now[i].millisecondOfDay == last[i].millisecondOfDay && now[i].label == last[i].label;
        sameReads = same ? sameReads + 1 : 0;
        last = std::move(now);
    }
    return last;
}


class ProgramFastPlay : public ::testing::TestWithParam<TimeCase> {};

// Fast forward from play: every tile moves forwards, faster than real
// time, each label is its picture's time and the picture is the generated
// one of that time; the speed text shows the speed the slider sets.
TEST_P(ProgramFastPlay, ForwardMovesEveryTileAndTheSpeedTextFollows)
{
    const TimeCase& c = GetParam();
    ViewerProgram viewer(std::string("fast-") + c.name);
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, c));
    const std::vector<Tile> paused = ReadTiles(viewer);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, paused, "paused"));

    ASSERT_EQ(viewer.Ask("click " + Button(c, "1111", "Forward_Play")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    QThread::msleep(600);
    const std::vector<Tile> playing = ReadTiles(viewer);
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1117", "Fast_Forward")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "16"));
    const std::vector<Tile> forward = WatchTiles(viewer, playing, true);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, forward, "fast forward"));
    viewer.Grab(std::string("fast_forward_") + c.name);

    ASSERT_EQ(viewer.Ask("click " + Button(c, "1112", "Pause")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "13"));

    // The speed a slider position sets, shown beside the buttons.
    EXPECT_EQ(viewer.Ask("probe speedText"), "x   1  ");
    EXPECT_EQ(viewer.HandOff("0x5610 5 0"), "1");
    EXPECT_TRUE(viewer.WaitFor("probe speedText", "x   4  ")) << viewer.Ask("probe speedText");
    EXPECT_EQ(viewer.HandOff("0x5610 1 0"), "1");
    EXPECT_TRUE(viewer.WaitFor("probe speedText", "x1/4  ")) << viewer.Ask("probe speedText");
    viewer.Grab(std::string("speed_text_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

// Fast forward from a picture after a file's last key frame: that file has
// no key frame left to show, so play moves on to the next file and never
// back to the key frame before the picture shown.
TEST(ProgramFastPlayAtAFileEnd, ForwardFromPastTheLastKeyFrameMovesOnToTheNextFile)
{
    ViewerProgram viewer("fast-end");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    const qsfgen::RecordingPlan* first = nullptr;
    const qsfgen::RecordingPlan* next = nullptr;
    for (const qsfgen::RecordingPlan& r : viewer.Plan().recordings) {
        if (r.channel != 0 || r.repeatedHour)
            continue;
        if (first == nullptr)
            first = &r;
        else if (next == nullptr)
            next = &r;
    }
    ASSERT_TRUE(first != nullptr && next != nullptr);
    // Key frames lie ten seconds apart from the file's start.
    const int lastKey = first->startSecond + (first->seconds - 1) / 10 * 10;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, TimeCase{"form_1", false, 1}, Clock((lastKey + 4) * 1000)));
    const std::vector<Tile> paused = SettledTiles(viewer);
    ASSERT_EQ(paused.size(), 1u);
    ASSERT_EQ(paused[0].millisecondOfDay / 1000, lastKey + 4);
    ASSERT_EQ(viewer.Ask("click 1117"), "ok"); // Fast forward
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "16"));
    const std::vector<Tile> forward = WatchTiles(viewer, paused, true, 1500);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, forward, "fast forward past the last key frame"));
    EXPECT_GE(forward[0].millisecondOfDay / 1000, next->startSecond) << Clock(forward[0].millisecondOfDay);
    viewer.Grab("fast_forward_past_the_last_key_frame");
    EXPECT_EQ(viewer.Stop(), 0);
}

class ProgramDamagedDay : public ::testing::TestWithParam<TimeCase> {};

// A day whose first recording of camera 1 has bytes overwritten in its
// middle: play from before the damage goes on past it (the reading skips to
// the next whole key frame) to the file's last seconds, every tile true to
// its time, and the tiles of the other cameras play along.
TEST_P(ProgramDamagedDay, PlaysPastTheDamagedBytes)
{
    const TimeCase& c = GetParam();
    ViewerProgram viewer(std::string("damage-") + c.name);
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    const auto& recordings = viewer.Plan().recordings;
    const auto first = std::find_if(recordings.begin(), recordings.end(), [](const auto& r) { return r.channel == 0; });
    ASSERT_NE(first, recordings.end());
    const qsfgen::RecordingPlan& damaged = *first;
    const std::filesystem::path file = qsfgen::DayFolderOf(viewer.Plan(), viewer.DriveC()) / qsfgen::RecordingNameOf(damaged);
    const auto size = std::filesystem::file_size(file);
    {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(bytes.is_open()) << file;
        bytes.seekp(static_cast<std::streamoff>(size / 2));
        const std::string overwritten(std::min<size_t>(64 * 1024, size / 4), '\xA5');
        bytes.write(overwritten.data(), static_cast<std::streamsize>(overwritten.size()));
        ASSERT_TRUE(bytes.good());
    }
    // From a third into the file, at four times real time.
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, c, Clock((damaged.startSecond + damaged.seconds / 3) * 1000)));
    EXPECT_EQ(viewer.HandOff("0x5610 5 0"), "1");
    ASSERT_TRUE(viewer.WaitFor("probe speedText", "x   4  ")) << viewer.Ask("probe speedText");
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1111", "Forward_Play")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    const int lastSeconds = (damaged.startSecond + damaged.seconds - 8) * 1000;
    std::vector<Tile> tiles;
    const bool passed = viewer.WaitUntil([&] {
        tiles = ReadTiles(viewer);
        return !tiles.empty() && tiles[0].channel == 0 && tiles[0].millisecondOfDay >= lastSeconds;
    });
    ASSERT_TRUE(passed) << "still at " << Describe(tiles) << ", waiting for " << Clock(lastSeconds);
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1112", "Pause")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "13"));
    const std::vector<Tile> paused = SettledTiles(viewer);
    EXPECT_EQ(paused.size(), static_cast<size_t>(c.screenMode)) << Describe(paused);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, paused, "past the damage"));
    viewer.Grab(std::string("damaged_day_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramDamagedDay,
    ::testing::Values(TimeCase{"form_1", false, 1}, TimeCase{"skin_4", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgramFastBackward : public ::testing::TestWithParam<TimeCase> {};

// Fast backward from play and from pause: every tile only moves backwards
// from the picture it showed (never first to a later one), faster than real
// time, each label its picture's time and the picture the generated one;
// the speed text keeps the slider's speed. Play between the two goes on
// forwards from the pictures on screen.
TEST_P(ProgramFastBackward, FromPlayAndFromPauseMovesEveryTileBack)
{
    const TimeCase& c = GetParam();
    ViewerProgram viewer(std::string("fastb-") + c.name);
    // Late in the hour's second files, so that fast backward in one tile
    // (some 200 s of recording a second) has the earlier files to go to.
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, c, "09:39:00", 10));
    // From pause after play.
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1111", "Forward_Play")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    QThread::msleep(1500);
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1112", "Pause")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "13"));
    const std::vector<Tile> paused = SettledTiles(viewer);
    QThread::msleep(600); // a command within the last one's half second is dropped
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1116", "Fast_Backward")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "17"));
    const std::vector<Tile> fromPause = WatchTiles(viewer, paused, false, 1500);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, fromPause, "fast backward from pause"));
    EXPECT_EQ(viewer.Ask("probe speedText"), "x   1  ");
    viewer.Grab(std::string("fast_backward_from_pause_") + c.name);

    // Play from fast backward goes on from the pictures on screen, never
    // back to the one each channel was waiting to show.
    QThread::msleep(600);
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1111", "Forward_Play")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "14"));
    const std::vector<Tile> turned = ReadTiles(viewer);
    const std::vector<Tile> played = WatchTiles(viewer, turned, true, 1500, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, played, "play after fast backward"));

    // From play.
    ASSERT_EQ(viewer.Ask("click " + Button(c, "1116", "Fast_Backward")), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "17"));
    // Read once every channel has turned: a picture that was due as the click
    // went out may still be shown forwards until the command reaches the view.
    const std::vector<Tile> playing = ReadTiles(viewer);
    const std::vector<Tile> fromPlay = WatchTiles(viewer, playing, false, 1500);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, fromPlay, "fast backward from play"));
    EXPECT_EQ(viewer.Ask("probe speedText"), "x   1  ");
    viewer.Grab(std::string("fast_backward_from_play_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramFastBackward,
    ::testing::Values(TimeCase{"form_1", false, 1}, TimeCase{"form_4", false, 4}, TimeCase{"form_16", false, 16},
        TimeCase{"skin_1", true, 1}, TimeCase{"skin_4", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramFastPlay,
    ::testing::Values(TimeCase{"form_1", false, 1}, TimeCase{"form_4", false, 4}, TimeCase{"form_16", false, 16},
        TimeCase{"skin_1", true, 1}, TimeCase{"skin_4", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgramSteps : public ::testing::TestWithParam<TimeCase> {};

// Ten steps forwards after Pause, then ten back: after each, every tile
// shows the same moment (within one picture), its label is its picture's
// time and the picture the generated one.
TEST_P(ProgramSteps, EveryTileStepsTogether)
{
    const TimeCase& c = GetParam();
    ViewerProgram viewer(std::string("steps-") + c.name);
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, c));
    std::vector<Tile> before = SettledTiles(viewer);
    std::vector<Tile> start = before;
    for (int k = 0; k < 20; ++k) {
        const bool forward = k < 10;
        QThread::msleep(600); // a command within the last one's half second is dropped
        ASSERT_EQ(viewer.Ask("click " + Button(c, forward ? "1115" : "1114", forward ? "Forward_Step" : "Backward_Step")), "ok");
        const std::vector<Tile> after = SettledTiles(viewer);
        const std::string where = std::string(forward ? "forward" : "backward") + " step " + std::to_string(k) + ": "
            + Describe(before) + "-> " + Describe(after);
        ASSERT_EQ(after.size(), before.size()) << where;
        int low = 1 << 30, high = 0;
        for (const Tile& tile : after) {
            low = std::min(low, tile.millisecondOfDay);
            high = std::max(high, tile.millisecondOfDay);
        }
        EXPECT_LE(high - low, 1000) << where;
        // A step moves the tile furthest behind in its direction; none
        // moves against it.
        for (size_t i = 0; i < after.size(); ++i) {
            const int moved = after[i].millisecondOfDay - before[i].millisecondOfDay;
            EXPECT_GE(forward ? moved : -moved, 0) << where;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, after, where));
        before = after;
        if (k == 9 || k == 19) {
            // Ten steps moved every tile at least a picture.
            for (size_t i = 0; i < after.size(); ++i) {
                const int moved = after[i].millisecondOfDay - start[i].millisecondOfDay;
                EXPECT_GE(forward ? moved : -moved, 1000) << where;
            }
            start = after;
        }
    }
    viewer.Grab(std::string("steps_") + c.name);
    EXPECT_EQ(viewer.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramSteps,
    ::testing::Values(TimeCase{"form_1", false, 1}, TimeCase{"form_4", false, 4}, TimeCase{"skin_1", true, 1},
        TimeCase{"skin_4", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackwardCase {
    TimeCase layout;
    int cameras;         // 5 with the maker's camera
    const char* channel; // of the start line
    int speedPosition;   // of the speed slider, 0 (x1/8) .. 6 (x8)
    const char* speedText;
    int changeSecond;    // of the day: the first file ends there, the next begins a second later
    int makerCamera = -1; // below 4: the camera (0-based) that records the maker's stream instead
    int startAfter = 2;   // seconds after the change the tiles start from
};

void PrintTo(const BackwardCase& c, std::ostream* out)
{
    *out << c.layout.name << " from channel " << c.channel << " at " << c.speedText << " over " << Clock(c.changeSecond * 1000);
}

class ProgramBackPlay : public ::testing::TestWithParam<BackwardCase> {};

// Backward play for half a minute over a file change, at the change of the
// hour or within the hour: every camera (the maker's among them when there
// are five; with its stream the view offers backward play in up to eight
// tiles) recorded the five minutes up to the change in one file and the
// 89 s after it in the next, and play starts two seconds after the change.
// At every reading the tiles lie within one picture of each other, none
// moves forwards, each label is its picture's time and the picture the
// generated one; by the end every tile has passed the change.
TEST_P(ProgramBackPlay, KeepsTheTilesTogetherAcrossAFileAndAnHourChange)
{
    const BackwardCase& c = GetParam();
    ViewerProgram viewer(std::string("back-") + c.layout.name + "-" + std::to_string(c.speedPosition));
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(c.cameras, 2, [&c](qsfgen::SamplePlan& plan) {
        plan.recordings.clear();
        for (const qsfgen::CameraPlan& camera : plan.cameras) {
            qsfgen::RecordingPlan before;
            before.channel = camera.channel;
            before.startSecond = c.changeSecond - 300;
            before.seconds = 301;
            qsfgen::RecordingPlan after = before;
            after.startSecond = c.changeSecond + 1;
            after.seconds = 89;
            plan.recordings.push_back(before);
            plan.recordings.push_back(after);
        }
        if (c.makerCamera >= 0 && c.makerCamera < 4) {
            // As the generator's own maker camera: its sound is in its stream.
            plan.cameras[static_cast<size_t>(c.makerCamera)].video = qsfgen::VideoCoding::MakerH264;
            plan.cameras[static_cast<size_t>(c.makerCamera)].audio = qsfgen::AudioCoding::None;
        }
    }));
    if (c.cameras > 4) {
        ASSERT_EQ(viewer.Plan().cameras[4].video, qsfgen::VideoCoding::MakerH264);
    }
    if (c.makerCamera >= 0) {
        ASSERT_EQ(viewer.Plan().cameras[static_cast<size_t>(c.makerCamera)].video, qsfgen::VideoCoding::MakerH264);
    }
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, c.layout, Clock((c.changeSecond + c.startAfter) * 1000), 2, c.channel));
    EXPECT_EQ(viewer.HandOff("0x5610 " + std::to_string(c.speedPosition) + " 0"), "1");
    ASSERT_TRUE(viewer.WaitFor("probe speedText", c.speedText)) << viewer.Ask("probe speedText");
    const std::vector<Tile> start = SettledTiles(viewer);
    ASSERT_FALSE(start.empty());
    const std::string backPlay = Button(c.layout, "1113", "Backward_Play");
    ASSERT_EQ(viewer.Ask("click " + backPlay), "ok");
    ASSERT_TRUE(viewer.WaitFor("probe playMode", "15"))
        << "mode " << viewer.Ask("probe playMode") << ", enabled " << viewer.Ask("enabled " + backPlay);

    const int change = c.changeSecond * 1000;
    // Within one picture: a second, the generator's picture rate. Fast play
    // shows key frames only, ten seconds apart, except on the Motion JPEG
    // camera, whose every picture is one: there the tiles lie within one key
    // frame's distance.
    const bool fast = c.speedPosition - 3 >= (c.layout.skin ? 2 : 3);
    const int spread = fast ? 11000 : 1000;
    const auto allPassed = [change](const std::vector<Tile>& tiles) {
        return std::all_of(tiles.begin(), tiles.end(), [change](const Tile& t) { return t.millisecondOfDay < change; });
    };
    QElapsedTimer timer;
    timer.start();
    std::vector<Tile> last = start;
    std::string seen = Describe(start);
    int readings = 0;
    int changing = 0;
    while (timer.elapsed() < 30000 || (!allPassed(last) && timer.elapsed() < 30000 + ViewerProgram::kWaitMs)) {
        QThread::msleep(250);
        const std::vector<Tile> now = ReadTiles(viewer);
        seen += "\n" + Describe(now);
        const std::string where = "reading " + std::to_string(++readings) + ": " + Describe(now);
        // The probe leaves out a tile whose channel is opening its next
        // file, until that file's first picture (the screen keeps the last
        // one): such a reading is skipped, but never for long.
        if (now.size() < start.size()) {
            ASSERT_LT(++changing, 8) << "a tile stayed away for two seconds:\n" << seen;
            continue;
        }
        changing = 0;
        ASSERT_EQ(now.size(), start.size()) << seen;
        int low = 1 << 30, high = 0;
        for (size_t k = 0; k < now.size(); ++k) {
            low = std::min(low, now[k].millisecondOfDay);
            high = std::max(high, now[k].millisecondOfDay);
            EXPECT_LE(now[k].millisecondOfDay, last[k].millisecondOfDay) << where;
        }
        EXPECT_LE(high - low, spread) << where;
        ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, now, where));
        last = now;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_TRUE(allPassed(last)) << seen;
    viewer.Grab(std::string("backward_play_") + c.layout.name + "_" + std::to_string(c.speedPosition));
    EXPECT_EQ(viewer.Stop(), 0);
}

std::vector<BackwardCase> BackwardCases()
{
    static const char* const kTexts[] = {"x1/8  ", "x1/4  ", "x1/2  ", "x   1  ", "x   2  ", "x   4  ", "x   8  "};
    constexpr int kHour = 10 * 3600;
    constexpr int kWithinTheHour = (9 * 60 + 55) * 60;
    const TimeCase form4{"form_4", false, 4};
    std::vector<BackwardCase> cases;
    for (int position = 0; position <= 6; ++position)
        cases.push_back({form4, 4, "01", position, kTexts[position], kHour});
    // Nine tiles with the four cameras, and the skin (fast play from x4).
    cases.push_back({TimeCase{"form_9", false, 9}, 4, "01", 3, kTexts[3], kHour});
    cases.push_back({TimeCase{"skin_4", true, 4}, 4, "01", 5, kTexts[5], kHour});
    cases.push_back({TimeCase{"skin_4", true, 4}, 4, "01", 3, kTexts[3], kWithinTheHour});
    // The maker's camera alone (the fifth), whose pictures come in groups
    // that the window turns round itself.
    cases.push_back({TimeCase{"maker_form_1", false, 1}, 5, "05", 3, kTexts[3], kHour});
    cases.push_back({TimeCase{"maker_skin_1", true, 1}, 5, "05", 6, kTexts[6], kHour});
    // Four tiles with the maker's camera among them (the fourth records its
    // stream), its groups turned round beside the others' pictures: from the
    // middle of the maker's first group after the change, so that the turn
    // goes back through the rest of that group first.
    cases.push_back({TimeCase{"maker_skin_4", true, 4}, 4, "01", 4, kTexts[4], kHour, 3, 5});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Speeds, ProgramBackPlay, ::testing::ValuesIn(BackwardCases()), [](const auto& info) {
    const int minute = info.param.changeSecond / 60;
    const std::string at = std::to_string(100 + minute / 60).substr(1) + std::to_string(100 + minute % 60).substr(1);
    return std::string(info.param.layout.name) + "_speed" + std::to_string(info.param.speedPosition) + "_at" + at;
});

// A start line for a day without recordings: the view lands on the day it
// finds, and the pickers show that day and the moment shown, so Search from
// them shows the same pictures again.
TEST(ProgramPickers, FollowTheDayShownAfterAStartLineForADayWithoutRecordings)
{
    ViewerProgram viewer("pickers-no-day");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, {"2023-12-31", "09:01:00", "01"}));
    ASSERT_EQ(viewer.Ask("click 1033"), "ok"); // Search
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
    const std::vector<Tile> landed = ReadTiles(viewer);
    ASSERT_NO_FATAL_FAILURE(ExpectTilesTrue(viewer, landed, "landed"));
    const std::string pickers = viewer.Ask("probe pickers");
    EXPECT_EQ(pickers.substr(0, 10), "2024-01-05") << pickers;
    EXPECT_EQ(pickers.substr(11, 8), Clock(landed[0].millisecondOfDay)) << pickers;
    viewer.Grab("pickers_after_a_day_without_recordings");
    ASSERT_EQ(viewer.Ask("enabled 1033"), "1");
    ASSERT_EQ(viewer.Ask("click 1033"), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1));
    const std::vector<Tile> again = ReadTiles(viewer);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].millisecondOfDay, landed[0].millisecondOfDay);
    EXPECT_EQ(viewer.Stop(), 0);
}

// The skin start with a start line for the protected camera 3, its
// recording password cancelled: nothing is shown, and the calendar and the
// year, month, day and hour lists keep the asked day and hour, so the
// operator can pick a moment and search; Search with the password then shows
// the moment asked.
TEST(ProgramPickers, KeepTheAskedDayAfterACancelledFirstPassword)
{
    ViewerProgram viewer("pickers-cancel");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_TRUE(viewer.SetUserSetting("QarnTech\\Qarn", "QarnPassWord", shell::EncodeLegacyPassword("1234", 1252)));
    ASSERT_TRUE(viewer.Start({"2024-01-05", "09:01:00", "03"}));
    ASSERT_EQ(viewer.WaitForModal(), "Input Viewer Password");
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    // The recording password question follows the viewer's.
    QElapsedTimer asked;
    asked.start();
    std::string modal;
    while (asked.elapsed() < ViewerProgram::kWaitMs) {
        modal = viewer.Ask("modal");
        if (!modal.empty() && modal != "Input Viewer Password")
            break;
        QThread::msleep(50);
    }
    ASSERT_FALSE(modal.empty() || modal == "Input Viewer Password") << modal;
    ASSERT_EQ(viewer.Ask("find videoEdit"), "1");
    ASSERT_EQ(viewer.Ask("click cancel"), "ok");
    ASSERT_TRUE(viewer.WaitForNoModal());
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    EXPECT_EQ(viewer.Ask("probe shownChannels"), "0");
    const std::string lists = viewer.Ask("probe dateLists");
    const std::vector<std::string> chosen = {"2024", "01", "05", "09"};
    std::istringstream parts(lists);
    for (const std::string& want : chosen) {
        std::string part;
        ASSERT_TRUE(parts >> part) << lists;
        EXPECT_EQ(part.substr(0, part.find('/')), want) << lists;
        EXPECT_NE(part.substr(part.find('/') + 1), "0") << lists;
    }
    const std::string pickers = viewer.Ask("probe pickers");
    EXPECT_EQ(pickers.substr(0, 10), "2024-01-05") << pickers;
    EXPECT_EQ(pickers.substr(20), "2024-01-05") << pickers;
    viewer.Grab("pickers_after_a_cancelled_password");
    ASSERT_EQ(viewer.Ask("click SearchTime"), "ok");
    ASSERT_NO_FATAL_FAILURE(AnswerRecordingPasswords(viewer));
    ASSERT_TRUE(WaitForTiles(viewer, 1)) << viewer.Ask("probe tiles");
    const std::vector<Tile> shown = ReadTiles(viewer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].channel, 2);
    EXPECT_EQ(Clock(shown[0].millisecondOfDay).substr(0, 5), "09:01");
    EXPECT_EQ(viewer.Stop(), 0);
}

// The skin's fast buttons run fast play in both directions, and the skin's
// speed text shows the speed set.
TEST(ProgramFastPlaySkin, FastButtonsPlayFastAndTheSpeedTextFollows)
{
    ViewerProgram viewer("fast-skin");
    ASSERT_NO_FATAL_FAILURE(StartAtTheMoment(viewer, TimeCase{"skin_1", true, 1}));
    ASSERT_EQ(viewer.Ask("click Fast_Forward"), "ok");
    EXPECT_TRUE(viewer.WaitFor("probe playMode", "16"));
    QThread::msleep(700); // a command within the last one's half second is dropped
    ASSERT_EQ(viewer.Ask("click Fast_Backward"), "ok");
    EXPECT_TRUE(viewer.WaitFor("probe playMode", "17"));
    viewer.Grab("fast_backward_skin_1");
    QThread::msleep(700);
    ASSERT_EQ(viewer.Ask("click Pause"), "ok");
    EXPECT_TRUE(viewer.WaitFor("probe playMode", "13")) << viewer.Ask("enabled Pause") << viewer.Ask("probe playMode");
    EXPECT_EQ(viewer.HandOff("0x5610 6 0"), "1");
    EXPECT_TRUE(viewer.WaitFor("probe speedText", "x   8  ")) << viewer.Ask("probe speedText");
    viewer.Grab("speed_text_skin_1");
    EXPECT_EQ(viewer.Stop(), 0);
}

} // namespace
} // namespace qarn::test
