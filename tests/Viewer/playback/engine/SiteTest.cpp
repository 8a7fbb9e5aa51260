// A playback site over small recordings: opening, moving on to the next or
// previous hourly file by itself, the live end, failed opens, passwords and
// playback commands. The file source reads on pumped timers; the fake video
// window's decode thread is real.

#include "SiteFakes.h"

#include "TestEnvironment.h"
#include "tests/support/qsf/QsfFixtures.h"

#include "Platform/Messages.h"
#include "Platform/Text.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/audio/AudioGuids.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/playback/engine/SiteAudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace {

using namespace enginetest;
using namespace qarn::engine;
namespace msg = qarn::platform;

// Slot times count milliseconds on top of an hour base that rises by 20,000,000 an hour: hour 9
// starts at 180,000,000 and hour 10 at 200,000,000. An hour has 3,600,000 ms, so times of
// different hours can't overlap, and the tests tell which file a frame came from by comparing with
// kHour10.
constexpr SlotTime kHour9 = 2u * 9u * 10000000u;
constexpr SlotTime kHour10 = 2u * 10u * 10000000u;

// The engine gets the fakes through EngineServices and owns the windows and audio objects made for
// its sites. The tests reach those through borrowed pointers kept in maps by channel, which are
// valid only while their site lives.
struct SiteFixture : ::testing::Test {
    ManualUi ui;
    FakeView view;
    ScriptedPrompter prompter;
    ManualTimerHost timers;
    qarn::platform::FakeClock clock;
    DisplayResources display;
    FakeIndex index;
    std::map<int, FakeVideoWindow*> windows;
    std::map<int, FakeAudio*> audios;
    std::filesystem::path folder = qarn::test::MakeTempFolder("engine-site");
    // Declared after the fakes it works with, so even without TearDown it would be destroyed
    // before them.
    std::unique_ptr<PlaybackEngine> engine;

    // Besides the framework, the point-of-sale command test calls this by hand after an engine
    // reset, to give each case a new engine. The maker functions then overwrite the map entries of
    // the old windows.
    void SetUp() override
    {
        // The makers capture the fixture and go through the virtual MakePos and MakeAudio, so a
        // derived fixture swaps in its own objects without repeating this setup.
        EngineServices services{view, prompter, ui, timers, clock, display,
            [this](int channel) {
                auto window = std::make_unique<FakeVideoWindow>();
                // The plain pointer is noted before ownership leaves with the return value;
                // afterwards the test has no other way to the window.
                windows[channel] = window.get();
                return window;
            },
            [this](int channel) { return MakePos(channel); },
            [this](int channel) { return MakeAudio(channel); },
            nullptr};
        engine = std::make_unique<PlaybackEngine>(services, ChannelCount());
        engine->SetRecordingIndex(&index);
        engine->InitializeSites();
        engine->State().playMode = kPlayForward;
    }
    // The engine has to go here and not in the destructor. Members of derived fixtures, such as
    // openedRate, which the audio player's callback writes, are destroyed before the members of
    // this base.
    void TearDown() override { engine.reset(); }

    virtual int ChannelCount() const { return 1; }

    // Null stands for a channel without a point-of-sale window; PosFixture overrides this.
    virtual std::unique_ptr<IPosWindow> MakePos(int) { return nullptr; }

    virtual std::unique_ptr<ISiteAudio> MakeAudio(int channel)
    {
        auto audio = std::make_unique<FakeAudio>();
        audios[channel] = audio.get();
        return audio;
    }

    CClientSite& Site() { return engine->Site(0); }
    // Throws if channel 0 has no window yet, which is why RunUntil looks in the map first.
    FakeVideoWindow& Window() { return *windows.at(0); }

    // Writes a recording of `frames` frames (a key frame every 5) starting at
    // the hour, and lists it for channel 0.
    std::string Write(int hour, int frames, const std::function<void(std::vector<uint8_t>&)>& patch = {},
        uint8_t protection = 0, uint32_t digest = 0, bool sound = false)
    {
        // The patch works on the finished bytes, before they reach the disk, so it can append to
        // the recording or replace it altogether.
        std::vector<uint8_t> bytes = Build(hour, frames, protection, digest, sound);
        if (patch)
            patch(bytes);
        char name[32];
        // The hour gives the first two digits: hour 9 becomes 09000000.qsf. Two calls for the same
        // hour would write the same file and list it twice.
        std::snprintf(name, sizeof name, "%02d000000.qsf", hour);
        const std::filesystem::path path = folder / name;
        EXPECT_TRUE(qarn::test::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        // Files are listed in the order of the calls, so tests write the earlier hour first.
        index.files[0].push_back({hour, path.string()});
        return path.string();
    }

    // Build reads this and the sound settings below, so a test must change them before it calls
    // Write.
    qsf::Guid videoGuid = qsf::kMpeg4Guid;
    // The sound of recordings written with sound, a packet of
    // `soundBytes` every 40 ms; `audioDigest` protects it.
    QsfAudioLayout soundLayout;
    size_t soundBytes = 64;
    uint32_t audioDigest = 0;

    // Makes the bytes without touching the disk or the index, so a test can also store them where
    // the file manager looks.
    std::vector<uint8_t> Build(int hour, int frames, uint8_t protection = 0, uint32_t digest = 0,
        bool sound = false) const
    {
        QsfRecordingLayout layout = qsftest::Layout(18);
        layout.videoGuid = videoGuid;
        if (sound)
            layout.audio = soundLayout;
        layout.secondPasswordDigest = audioDigest;
        layout.startHour = static_cast<uint8_t>(hour);
        layout.protection = protection;
        layout.passwordDigest = digest;
        // The data ends at the end of the file (the reader rebuilds the index).
        layout.index = QsfIndexPlacement::None;
        QsfWriter writer(layout);
        // The two ways of adding frames exclude each other: this call serves silent recordings,
        // and the loop's condition includes `sound`, so it does nothing for them.
        if (!sound)
            qsftest::AddFrames(writer, frames, 5, 1, 200);
        // With sound, each frame's sound follows it.
        for (int i = 0; sound && i < frames; ++i) {
            // Frames are 40 ms apart: frame 5 lies at 200 ms and, as 5 % 5 is 0, is a key frame.
            // TimesFrom counts in the same step.
            const uint32_t time = 40u * static_cast<uint32_t>(i);
            writer.AddFrame(qsftest::Packet(time, i % 5 == 0, qsftest::Payload(200, static_cast<uint8_t>(i))), 1);
            writer.AddPacket(qsftest::Packet(time, false, SoundOf(i), 1));
        }
        return writer.Build();
    }

    // Build and Heard both take a packet's bytes from here, which is what lets played sound be
    // traced back to its packet. The number is cut to a byte, so packet 256 repeats the bytes of
    // packet 0.
    std::vector<uint8_t> SoundOf(int packet) const
    {
        return qsftest::Payload(soundBytes, static_cast<uint8_t>(1 + packet));
    }

    // Pumps the user-interface thread and the timers until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int rounds = 4000)
    {
        // The round limit turns a condition that isn't reached into a false result instead of a
        // hang. The condition is tested after the pump and before the timers, so one that already
        // holds costs one pump and no further reading.
        for (int i = 0; i < rounds; ++i) {
            ui.Pump();
            if (done())
                return true;
            timers.Tick();
            // A count no window reaches makes this a brief wait, which gives the real decode
            // thread time to take what the timers have just read.
            if (windows.count(0))
                Window().WaitForFrames(SIZE_MAX, 1);
        }
        // The last round's tick and wait may have brought the condition about, so it is tested
        // once more.
        return done();
    }

    // Repeats are kept, in the order of decoding; DistinctTimes removes the adjacent ones.
    std::vector<SlotTime> FrameTimes()
    {
        std::vector<SlotTime> times;
        for (const DecodedFrame& f : Window().Frames())
            times.push_back(f.time);
        return times;
    }

    // The times in the order decoded, a frame decoded twice in a row once
    // (the first frame is shown at once and read again with its group).
    std::vector<SlotTime> DistinctTimes()
    {
        std::vector<SlotTime> times = FrameTimes();
        // Drops only neighbours: 0, 0, 40 becomes 0, 40, while 0, 40, 0 stays as it is. A file
        // played over again would therefore still show up in a comparison.
        times.erase(std::unique(times.begin(), times.end()), times.end());
        return times;
    }

    // True does not prove that a source is open: a hidden or unused channel also reports success,
    // as HiddenOrUnusedChannelsOpenNothing checks.
    bool Open(int hour)
    {
        return Site().OpenAtTime(2024, 1, 5, hour, 0, 0, 0, 0, OpenKind::AtTime);
    }
};

// The expected times of an unbroken run: TimesFrom(kHour9, 3) gives kHour9, kHour9 + 40 and kHour9
// + 80.
std::vector<SlotTime> TimesFrom(SlotTime start, int count)
{
    std::vector<SlotTime> times;
    for (int i = 0; i < count; ++i)
        times.push_back(start + 40u * static_cast<SlotTime>(i));
    return times;
}

TEST_F(SiteFixture, ForwardPlayCrossesIntoTheNextHour)
{
    const std::string first = Write(9, 10);
    const std::string second = Write(10, 10);
    ASSERT_TRUE(Open(9));
    EXPECT_EQ(Site().Path(), first);
    EXPECT_TRUE(Site().IsOpened());
    // Bit 0 stands for channel 0. It stays set after the open until the first picture is noted or
    // the open fails.
    EXPECT_EQ(engine->Words().openingMask.load(), 1u);
    // Twenty distinct pictures (the first may be decoded twice), and the
    // change asked for at the end of the second file dealt with.
    ASSERT_TRUE(RunUntil([&] { return DistinctTimes().size() >= 20 && !Site().IsFileChangePending(); }));
    // Ten times from each hour, joined without a gap or a repeat, prove that the change of file
    // lost no frame and read none again later.
    std::vector<SlotTime> expected = TimesFrom(kHour9, 10);
    const std::vector<SlotTime> next = TimesFrom(kHour10, 10);
    expected.insert(expected.end(), next.begin(), next.end());
    EXPECT_EQ(DistinctTimes(), expected);
    EXPECT_EQ(Site().Path(), second);
    // One session for each of the two files.
    EXPECT_EQ(Window().sessions.load(), 2);
    EXPECT_FALSE(Site().IsFileChangePending());
}

// The maker's decoder gives whole pictures to its window as fast as it is
// fed: while the window holds enough of them the supply takes no frame, and
// it feeds on once the window lets it.
TEST_F(SiteFixture, MakerSupplyWaitsWhileTheWindowHoldsItBack)
{
    videoGuid = qsf::kMakerH264Guid;
    Write(9, 20);
    // Set before the open, so the window holds the supply back from the first time it is asked.
    Window().holdSupply = true;
    ASSERT_TRUE(Open(9));
    // Three askings show that the supply keeps coming back while held and doesn't give up after
    // one refusal, without a single frame getting through.
    ASSERT_TRUE(RunUntil([&] { return Window().holdAsked.load() >= 3; }));
    EXPECT_TRUE(Window().Frames().empty());
    Window().holdSupply = false;
    // Twenty frames are numbered 0 to 19, so the last one lies 19 × 40 = 760 ms into the hour.
    const SlotTime last = kHour9 + 19u * 40u;
    ASSERT_TRUE(RunUntil([&] { return !DistinctTimes().empty() && DistinctTimes().back() == last; }));
    // Nothing lost or given twice on the way.
    EXPECT_EQ(DistinctTimes(), TimesFrom(kHour9, 20));
}

TEST_F(SiteFixture, PastTheLastFileTheChannelStaysOnIt)
{
    const std::string only = Write(9, 6);
    ASSERT_TRUE(Open(9));
    // The site has to look for a following file and find none before this holds, so waiting for it
    // also lets all six frames through.
    ASSERT_TRUE(RunUntil([&] { return Site().NoNextFile(); }));
    EXPECT_EQ(Site().Path(), only);
    EXPECT_EQ(DistinctTimes(), TimesFrom(kHour9, 6));
    // Waiting past the last file does not count as idle. The point-of-sale command test starts
    // from the same kind of state and sees a command make the channel idle again.
    EXPECT_FALSE(Site().IsIdle());
}

TEST_F(SiteFixture, BackwardEntersThePreviousHourAtItsEnd)
{
    const std::string first = Write(9, 10);
    Write(10, 10);
    ASSERT_TRUE(Open(10));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    // A decoded frame alone does not end the opening. The test has to report the first picture
    // itself, and until then the site refuses play commands.
    Site().NoteFirstPicture();
    EXPECT_EQ(engine->Words().openingMask.load(), 0u);
    // The engine-wide mode is set beside the command, which goes to the one site. The mode decides
    // which neighbouring file an end leads to.
    engine->State().playMode = kPlayBackward;
    ASSERT_TRUE(Site().ExecuteCommand(kPlayBackward, 0));
    EXPECT_TRUE(Window().backward);
    ASSERT_TRUE(RunUntil([&] {
        // Only the hour 9 file has times below kHour10, so one such time proves that the previous
        // file is being decoded.
        for (SlotTime t : FrameTimes())
            if (t < kHour10)
                return true;
        return false;
    }));
    EXPECT_EQ(Site().Path(), first);
    // Two frames are awaited because the checks below read previous[0] and previous[1].
    ASSERT_TRUE(RunUntil([&] {
        const std::vector<SlotTime> times = FrameTimes();
        return std::count_if(times.begin(), times.end(), [](SlotTime t) { return t < kHour10; }) >= 2;
    }));
    std::vector<SlotTime> previous;
    for (SlotTime t : FrameTimes())
        if (t < kHour10)
            previous.push_back(t);
    // The file's first picture is shown at once; reading then starts from
    // its last group, not from its first frame.
    EXPECT_EQ(previous[0], kHour9);
    // With ten frames and a key frame every five, the last group starts at frame 5, which is 200
    // ms into the hour.
    EXPECT_EQ(previous[1], kHour9 + 5u * 40u);
}

TEST_F(SiteFixture, UnclosedFileMovesOnAtTheStallAndTheLiveEndIsCleared)
{
    // Sixteen zero bytes after the last frame make the file look like one still being written: its
    // six frames play, and the reader then reports the live end instead of moving on.
    Write(9, 6, [](std::vector<uint8_t>& bytes) { bytes.insert(bytes.end(), 16, 0); });
    const std::string second = Write(10, 6);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return Site().IsLiveEnd() && Window().Frames().size() >= 6; }));
    // One more pump gives a wrongly posted change of file the chance to run before the path is
    // checked.
    ui.Pump();
    EXPECT_NE(Site().Path(), second);
    // At the live end more data could still come, so the site stays on the file until a stall is
    // signalled.
    Site().SignalStall();
    ASSERT_TRUE(RunUntil([&] { return Site().Path() == second; }));
    // A stale live end would move the next file on as soon as it is read.
    EXPECT_FALSE(Site().IsLiveEnd());
    // Six frames from each file make twelve. By then the second file has been decoding for a
    // while, so a left-over live end would have had time to show.
    ASSERT_TRUE(RunUntil([&] { return Window().Frames().size() >= 12; }));
    EXPECT_EQ(Site().Path(), second);
}

// One way to damage a recording so that its open fails, with a piece of the message the user must
// get.
struct FailedOpen {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> patch;
    const char* box;
};

// The test framework finds this overload by the argument's type and would otherwise print the raw
// bytes of the case.
void PrintTo(const FailedOpen& c, std::ostream* os)
{
    *os << c.name;
}

class FailedOpens : public SiteFixture, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpens, LeaveNoChannelOpening)
{
    Write(9, 6, GetParam().patch);
    EXPECT_FALSE(Open(9));
    EXPECT_FALSE(Site().IsOpened());
    // A bit left behind by a failed open would keep the other channels waiting, since the master
    // clock stands still while a channel is opening.
    EXPECT_EQ(engine->Words().openingMask.load(), 0u);
    EXPECT_FALSE(Site().HasSource());
    // Stops the test when the count is wrong, as the next line reads the first box. Exactly one
    // box also means the failure isn't reported twice.
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_NE(prompter.boxes[0].find(GetParam().box), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Site, FailedOpens,
    ::testing::Values(
        FailedOpen{"ImproperlyClosed",
            [](std::vector<uint8_t>& bytes) {
                bytes.resize(qsftest::MakeMalformed(qsftest::Malformed::FileHeaderShort).recording.size());
                QsfWriter writer(qsftest::Layout(18));
                // A recording without a single frame, followed by the zero bytes, can't be opened.
                // The same tail after six frames can, as the stall test above shows.
                bytes = writer.Build();
                bytes.insert(bytes.end(), 16, 0);
            },
            "improperly closed file"},
        FailedOpen{"HeaderTooLargeToStart",
            [](std::vector<uint8_t>& bytes) { bytes = qsftest::MakeMalformed(qsftest::Malformed::HugeHeaderBlock).recording; },
            "File header corrupted"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SiteFixture, WrongPasswordPostsToTheViewAndKeepsTheFile)
{
    const uint32_t digest = PasswordDigest("secret");
    // Hour 9 is left unprotected, so the site already has a file to keep when the protected one is
    // refused.
    Write(9, 6);
    Write(10, 6, {}, 0x80, digest);
    ASSERT_TRUE(Open(9));
    // Three wrong answers use up the tries: the open then fails, posts one message to the view and
    // raises the wrong-password flag.
    prompter.entries = {{true, "a", ""}, {true, "b", ""}, {true, "c", ""}};
    EXPECT_FALSE(Open(10));
    EXPECT_EQ(prompter.asked, 3);
    ASSERT_EQ(view.posted.size(), 1u);
    EXPECT_EQ(view.posted[0], (PostedMessage{msg::WM_CHANNEL_REQUEST, msg::kChannelWrongPassword, 0}));
    EXPECT_TRUE(engine->Passwords().wrongPasswordFlag.load());
    // The refused open must not have replaced the file that was open before.
    EXPECT_TRUE(Site().Path().find("09000000") != std::string::npos);

    prompter.entries = {{true, "secret", ""}};
    EXPECT_TRUE(Open(10));
    EXPECT_FALSE(engine->Passwords().wrongPasswordFlag.load());
    // The count runs on through the test: three wrong answers and one right one make four.
    EXPECT_EQ(prompter.asked, 4);
    EXPECT_TRUE(Open(10)); // the protected camera asks once
    EXPECT_EQ(prompter.asked, 4);
}

TEST_F(SiteFixture, CommandsNeedAnOpenChannel)
{
    EXPECT_FALSE(Site().ExecuteCommand(kPlayForward, 0));
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    EXPECT_FALSE(Site().ExecuteCommand(kPlayForward, 0)); // no first picture yet
    // SetUp gave the engine forward play, yet the site's own mode stays at pause, because a
    // refused command changes nothing.
    EXPECT_EQ(Site().Mode(), kPlayPause);
}

// What one command must do to the site, its source and its window. The two modes differ for steps:
// the site is stepping while the source reads on in plain play of the same direction.
struct CommandCase {
    int type;
    uint32_t value;
    PlayMode siteMode;
    PlayMode sourceMode;
    bool backward;
};

TEST_F(SiteFixture, PlayModesReachTheSourceAndTheWindow)
{
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    Site().NoteFirstPicture();
    // The direction alternates from case to case, so a command that fails to set the window's flag
    // is caught by the value its predecessor left.
    const CommandCase cases[] = {
        {kPlayBackward, 0, kPlayBackward, kPlayBackward, true},
        {kPlayFastForward, 1, kPlayFastForward, kPlayFastForward, false},
        {kPlayFastBackward, 0, kPlayFastBackward, kPlayFastBackward, true},
        {kPlayForward, 0, kPlayForward, kPlayForward, false},
        {kPlayStepBackward, 0, kPlayStepBackward, kPlayBackward, true},
        {kPlayStepForward, 0, kPlayStepForward, kPlayForward, false},
    };
    for (const CommandCase& c : cases) {
        ASSERT_TRUE(Site().ExecuteCommand(c.type, c.value)) << c.type;
        EXPECT_EQ(Site().Mode(), c.siteMode) << c.type;
        // Stops here when there is no source, before the next line uses it.
        ASSERT_TRUE(Site().Source());
        EXPECT_EQ(Site().Source()->ReadingMode(), c.sourceMode) << c.type;
        EXPECT_EQ(Window().backward, c.backward) << c.type;
        ui.Pump();
    }
    // Of the six commands, just the two step commands may step the window.
    EXPECT_EQ(Window().steps.load(), 2);
    // Command 21 is accepted whatever the zoom tool, but the picture is centred only after
    // zoomTool has been set to 1.
    EXPECT_TRUE(Site().ExecuteCommand(21, 0));
    EXPECT_FALSE(Window().centered);
    display.zoomTool = 1;
    Site().ExecuteCommand(21, 0);
    EXPECT_TRUE(Window().centered);
}

TEST_F(SiteFixture, StepForwardRestartsTheSourceOnlyWhenNeeded)
{
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    Site().NoteFirstPicture();
    for (int speed = -3; speed <= 3; ++speed) {
        engine->State().speed = speed;
        // Plain play between the rounds takes the site out of stepping, so each speed meets a
        // first step and a repeated one.
        Site().ExecuteCommand(kPlayForward, 0);
        // The clock value serves as a marker: still 5000 after the step means the source ran on,
        // kNoSlotTime means it was restarted. Only speed 0 may run on.
        Site().SetPlayClock(5000);
        Site().ExecuteCommand(kPlayStepForward, 0);
        // A restart clears the pipeline and with it the clock.
        EXPECT_EQ(Site().GetPlayClock(), speed == 0 ? 5000u : kNoSlotTime) << speed;
        Site().SetPlayClock(6000);
        Site().ExecuteCommand(kPlayStepForward, 0);
        EXPECT_EQ(Site().GetPlayClock(), 6000u) << speed; // already stepping
    }
}

TEST_F(SiteFixture, PauseAndBackwardWhilePausedResumes)
{
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    Site().NoteFirstPicture();
    Site().ExecuteCommand(kPlayBackward, 0);
    // Command 10 is pause; it must stop both the site and its window.
    Site().ExecuteCommand(10, 0);
    EXPECT_TRUE(Site().IsPaused());
    EXPECT_TRUE(Window().IsPaused());
    // A marker again: a restart would clear it, whereas a resume in the same direction leaves it
    // at 7000.
    Site().SetPlayClock(7000);
    Site().ExecuteCommand(kPlayBackward, 0);
    EXPECT_FALSE(Site().IsPaused());
    EXPECT_FALSE(Window().IsPaused());
    EXPECT_EQ(Site().GetPlayClock(), 7000u); // resumed, not restarted
}

TEST_F(SiteFixture, ClosingJoinsTheDecodeThreadAndEmptiesTheQueue)
{
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    // The tests signal the stop before they call CloseRecording, and later tests close a playing
    // recording with the same pair.
    Site().SignalStop();
    Site().CloseRecording(false, true);
    EXPECT_FALSE(Site().HasSource());
    EXPECT_EQ(Site().GetQueuedFrameCount(), 0);
    EXPECT_TRUE(Site().Path().empty());
    EXPECT_FALSE(Site().IsOpen());
}

TEST_F(SiteFixture, HiddenOrUnusedChannelsOpenNothing)
{
    Write(9, 10);
    Site().SetVisible(false);
    // Opening nothing on a hidden channel is no failure, so callers get true.
    EXPECT_TRUE(Open(9));
    EXPECT_FALSE(Site().HasSource());
    // Made visible again, so that the second half tests the out-of-use state alone.
    Site().SetVisible(true);
    Site().SetOutOfUse(true);
    EXPECT_TRUE(Open(9));
    EXPECT_FALSE(Site().HasSource());
    // The title counts channels from one, so channel 0 shows "1.".
    EXPECT_EQ(Window().title, "1.");
    EXPECT_TRUE(Window().outOfUse);
}

TEST_F(SiteFixture, OpensThroughTheFileManager)
{
    qarn::playback::test::TestDrives drives({{'C', 3}});
    const std::string day = "C:\\QarnTech\\Qarn\\20240105\\";
    for (int hour : {9, 10}) {
        const std::string name = hour == 9 ? "09000000.qsf" : "10000000.qsf";
        const std::vector<uint8_t> bytes = Build(hour, 6);
        // HostOf turns the drive path into the real place on this machine, where the file
        // manager's paths lead in the end.
        qarn::playback::test::WriteBytes(drives.HostOf(day + name), std::string(bytes.begin(), bytes.end()));
    }
    qarn::playback::clsFileManager files;
    // The view selects the day before its files are listed.
    files.year = 2024;
    files.month = 1;
    files.day = 5;
    files.AddFileRecord(day, "09000000.qsf");
    files.AddFileRecord(day, "10000000.qsf");
    FileManagerIndex fileIndex(files);
    EXPECT_TRUE(fileIndex.ChannelHasFiles(0));
    EXPECT_FALSE(fileIndex.ChannelHasFiles(1));
    engine->SetRecordingIndex(&fileIndex);
    ASSERT_TRUE(Site().OpenAtTime(2024, 1, 5, 9, 0, 0, 0, 0, OpenKind::AtTime));
    // Both sides are raised to capitals, so a difference in letter case alone does not fail the
    // test.
    EXPECT_EQ(qarn::platform::text::UpperAscii(Site().Path()), qarn::platform::text::UpperAscii(day + "09000000.qsf"));
    ASSERT_TRUE(RunUntil([&] { return Site().Path().find("10000000") != std::string::npos; }));
    ASSERT_TRUE(RunUntil([&] { return Site().NoNextFile(); }));
    Site().SignalStop();
    Site().CloseRecording(false, true);
    // The file index is a local object while the engine lives on until TearDown, so the recording
    // is closed and the fixture's own index put back before this one goes away.
    engine->SetRecordingIndex(&index);
}

TEST_F(SiteFixture, PointOfSaleEndOfDataMovesOnInTheModesDirection)
{
    // 200 frames last 8 seconds, and the timers are not ticked in this test, so the file doesn't
    // reach its end by itself and the messages below alone decide the move.
    Write(9, 200);
    const std::string second = Write(10, 6);
    ASSERT_TRUE(Open(9));
    Site().OnPosEndOfData(); // no end state: nothing
    ui.Pump();
    Site().OnMessage(msg::WM_SOURCE_BEGIN, 0, 0); // ignored in a forward mode
    Site().OnPosEndOfData();
    ui.Pump();
    // Neither the call without an end state nor the beginning reported in forward play may have
    // changed the file.
    EXPECT_NE(Site().Path(), second);
    Site().OnMessage(msg::WM_SOURCE_END, 0, 0);
    Site().OnPosEndOfData();
    // The end state is used up at once, while the change of file itself waits for the pump below.
    EXPECT_EQ(Site().EndStateValue(), kEndNone);
    ui.Pump();
    EXPECT_EQ(Site().Path(), second);
}

// `held`, `silenced` and `outputVolume` are what the audio object must show after `value` was set
// in that screen mode.
struct VolumeCase {
    const char* name;
    int screenMode;
    int value;
    bool held;
    bool silenced;
    int outputVolume;
};

TEST_F(SiteFixture, AudioVolumeByValueAndScreenMode)
{
    Write(9, 10, {}, 0, 0, true);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return Site().IsAudioStarted() && !Window().Frames().empty(); }));
    FakeAudio& audio = *audios.at(0);
    EXPECT_GT(audio.packets.load(), 0);
    // From 0 up, the output gets the value less 10000: 5000 gives -5000. The values -1 (silence)
    // and -2 (hold) leave the output where it was, as does screen mode 16, where 9000 would
    // otherwise give -1000. The rows therefore depend on their order.
    const VolumeCase cases[] = {
        {"Full", 1, 10000, false, false, 0},   {"Half", 4, 5000, false, false, -5000},
        {"Off", 4, -1, false, true, -5000},    {"Back", 4, 8000, false, false, -2000},
        {"Mute", 4, -2, true, false, -2000},   {"SixteenMutesAll", 16, 9000, true, false, -2000},
    };
    for (const VolumeCase& c : cases) {
        engine->State().screenMode = c.screenMode;
        // Only the hold is reset between cases. Silence is left standing, so "Back" proves that a
        // normal volume lifts it.
        audio.held = false;
        Site().SetAudioVolume(c.value);
        EXPECT_EQ(audio.held.load(), c.held) << c.name;
        EXPECT_EQ(audio.silenced.load(), c.silenced) << c.name;
        EXPECT_EQ(audio.volume.load(), c.outputVolume) << c.name;
    }
}

TEST_F(SiteFixture, FrameCounterCountsPicturesWithinOneSecond)
{
    Write(9, 10);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    const SlotTime second = kHour9 + 5000;
    // Times at 5000, 5040 and 5080 ms count up to 3, a repeat of 5040 adds nothing, and 6000 ms
    // begins a new second at 01.
    const struct {
        SlotTime t;
        const char* counter;
    } steps[] = {{second, "01"}, {second + 40, "02"}, {second + 40, "02"}, {second + 80, "03"}, {second + 1000, "01"}};
    for (const auto& step : steps) {
        Site().UpdateShownTime(step.t);
        EXPECT_EQ(Window().overlay.counter, step.counter) << step.t;
    }
    EXPECT_EQ(Window().overlay.time, "09:00:06");
    EXPECT_EQ(Window().overlay.date, "2024/01/05");
    // At any speed but normal the counter is blank; speed 1 stands for those here.
    engine->State().speed = 1;
    Site().UpdateShownTime(second);
    EXPECT_EQ(Window().overlay.counter, "");
}

TEST_F(SiteFixture, MasterClockMovesAnOpenSite)
{
    Write(9, 200); // long enough not to reach its end here
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return !Window().Frames().empty(); }));
    // The recording is open, but its first picture has not been noted, so the tick must leave the
    // clock unset.
    engine->TickMasterClock();
    EXPECT_EQ(Site().GetPlayClock(), kNoSlotTime); // still opening: the channels wait
    Site().NoteFirstPicture();
    Site().SetPlayClock(kHour9);
    engine->TickMasterClock();
    // One tick moves the clock on by 15 ms.
    EXPECT_EQ(Site().GetPlayClock(), kHour9 + 15u);
    engine->FeedAudio();
    ASSERT_TRUE(engine->StartClockTimers());
    engine->StopClockTimers();
}

// Channel 0 with its real audio player on the null sound output.
struct RealAudioFixture : SiteFixture {
    // Borrowed pointers to the real players. The base's `audios` map stays empty in this fixture,
    // so tests must go through Player().
    std::map<int, SiteAudioPlayer*> players;
    // The rate the sound output was opened with, or 0 if it was not opened or failed to open.
    std::atomic<uint32_t> openedRate{0};
    int32_t pace = 0;

    void SetUp() override
    {
        // Set before the base makes the engine and its players, so they find it whenever they read
        // it.
        setenv("QARN_AUDIO", "null", 1);
        SiteFixture::SetUp();
    }
    std::unique_ptr<ISiteAudio> MakeAudio(int channel) override
    {
        auto audio = std::make_unique<SiteAudioPlayer>(clock, prompter,
            [this](uint32_t rate, uint8_t, bool ok) { openedRate = ok ? rate : 0; });
        players[channel] = audio.get();
        return audio;
    }
    SiteAudioPlayer& Player() { return *players.at(0); }

    // 30 ms of play: the recording read on, one audio feed, two clock ticks
    // at the pace adjustment `pace` (the throttle's timer, with no load
    // sample, would set it back to 0).
    void Play30ms()
    {
        // The order counts: the timers would undo the pace adjustment, so it is written after
        // them, and the shared clock moves before the feed so that the player finds 30 ms gone by.
        ui.Pump();
        timers.Tick();
        engine->Words().paceAdjustment = pace;
        clock.Advance(30);
        engine->FeedAudio();
        engine->TickMasterClock();
        engine->TickMasterClock();
    }

    // Whether one of the first packets' sound was played whole.
    bool Heard(const std::vector<uint8_t>& played) const
    {
        // Twenty packets cover 800 ms, more than the 300 ms the tests play before they ask. The
        // search looks for a packet at any offset, as play may start in the middle of one.
        for (int packet = 0; packet < 20; ++packet) {
            const std::vector<uint8_t> sound = SoundOf(packet);
            if (std::search(played.begin(), played.end(), sound.begin(), sound.end()) != played.end())
                return true;
        }
        return false;
    }
};

TEST_F(RealAudioFixture, MakerStreamPlaysItsPcmAndPacesTheClock)
{
    soundLayout.guid = qsf::kMakerH264Guid;
    // The layout holds the rate divided by ten, so 1600 means the 16000 the output must be opened
    // with. A 40 ms packet is 640 samples of two bytes, hence 1280.
    soundLayout.sampleRateDiv10 = 1600;
    soundBytes = 1280; // 40 ms of 16 kHz mono
    Write(9, 400, {}, 0, 0, true);
    ASSERT_TRUE(Open(9));
    ASSERT_TRUE(RunUntil([&] { return Site().IsAudioStarted() && Player().QueuedBlocks() > 2; }));
    EXPECT_EQ(openedRate.load(), 16000u);
    Site().SetAudioVolume(10000);
    Site().NoteFirstPicture();
    Site().SetPlayClock(kHour9);
    // Large enough to tell the two ways of pacing apart: 15 ms a tick while sound plays, 15 - 13 =
    // 2 ms without it.
    pace = -13;
    // More read than the 4 s sound ring holds, so that sound stays queued.
    ASSERT_TRUE(RunUntil([&] { return Player().QueuedBlocks() > 120; }));
    ASSERT_TRUE(Site().IsAudioPlaying());

    // Playing audio: 15 ms a tick whatever the pace adjustment.
    for (int i = 0; i < 10; ++i)
        Play30ms();
    // Ten rounds of two ticks at 15 ms make 300 ms.
    EXPECT_EQ(Site().GetPlayClock(), kHour9 + 300u);
    EXPECT_TRUE(Heard(Player().TakePlayed()));
    EXPECT_NE(Player().HeardTime(), 0);

    // Muted, the clock takes the pace adjustment (four channels shown: the
    // clock is not pulled on to the decoded pictures).
    engine->State().screenMode = 4;
    // The value -2 holds the sound, so the site no longer counts as playing audio and the clock
    // falls back to the adjusted pace.
    Site().SetAudioVolume(-2);
    EXPECT_FALSE(Site().IsAudioPlaying());
    for (int i = 0; i < 10; ++i)
        Play30ms();
    // Twenty further ticks of 2 ms add 40 ms to the 300 ms played with sound.
    EXPECT_EQ(Site().GetPlayClock(), kHour9 + 300u + 20u * 2u);
}

// `heard` tells whether the given audio password lets the sound through.
struct AudioPasswordCase {
    const char* name;
    const char* audioPassword;
    bool heard;
};

// Test names carry the case, not its bytes.
void PrintTo(const AudioPasswordCase& c, std::ostream* out) { *out << c.name; }

class AudioPassword : public RealAudioFixture, public ::testing::WithParamInterface<AudioPasswordCase> {};

TEST_P(AudioPassword, NoToTheAudioQuestionMutes)
{
    const AudioPasswordCase& c = GetParam();
    soundLayout.guid = qarn::audio::kRawPcmGuid;
    soundBytes = 640; // 40 ms of 8 kHz mono
    // The sound has a password of its own beside the one for the recording, so the right video
    // password alone does not open it.
    audioDigest = PasswordDigest("hear me");
    Write(9, 200, {}, 0x80, PasswordDigest("secret"), true);
    // One answer carries both passwords, so the recording opens in either case and just the sound
    // depends on the last field.
    prompter.entries = {{true, "secret", c.audioPassword}};
    // The answer to the question that follows a wrong audio password: No keeps the recording open
    // without its sound.
    prompter.answer = qarn::platform::IDNO;
    ASSERT_TRUE(Open(9));
    EXPECT_EQ(engine->Passwords().audioPasswordMuted, !c.heard) << c.name;
    // A muted channel gets no sound to queue, so waiting for blocks there would run out the
    // rounds; the frames alone are awaited.
    ASSERT_TRUE(RunUntil([&] { return Window().Frames().size() >= 10 && (!c.heard || Player().QueuedBlocks() > 2); }));
    if (Site().IsAudioStarted())
        Site().SetAudioVolume(10000);
    Site().NoteFirstPicture();
    Site().SetPlayClock(kHour9);
    for (int i = 0; i < 10; ++i)
        Play30ms();
    EXPECT_EQ(Site().IsAudioStarted(), c.heard) << c.name;
    EXPECT_EQ(Heard(Player().TakePlayed()), c.heard) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Site, AudioPassword,
    ::testing::Values(AudioPasswordCase{"RightPassword", "hear me", true},
        AudioPasswordCase{"NoToTheQuestion", "wrong", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Eight channels and the spare ninth site take part in panorama.
struct PanoramaFixture : SiteFixture {
    int ChannelCount() const override { return 8; }
};

TEST_F(PanoramaFixture, CursorSkipsHiddenSitesAndWrapsAtNine)
{
    ForwardedPicture picture;
    picture.time = 1;
    EXPECT_FALSE(engine->ForwardPanoramaPicture(picture)); // panorama off
    // Naming a channel switches panorama on; just before, the same call was refused.
    engine->State().panoramaChannel = 0;
    engine->Site(3).SetVisible(false);
    std::vector<int> order;
    // Nine sites less the hidden one make a turn of eight, so ten pictures also show the cursor
    // coming round to channels 0 and 1.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(engine->ForwardPanoramaPicture(picture));
        // The window that got the picture is found by its one forwarded entry, which is then
        // cleared for the next round. A picture handed to two windows would lengthen `order` and
        // fail the comparison.
        for (auto& [channel, window] : windows)
            if (window->forwarded.size() == 1) {
                order.push_back(channel);
                window->forwarded.clear();
            }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 0, 1}));
    // Indexes 0 to 8, including the spare site: one still visible would take the picture, and the
    // call would succeed.
    for (int i = 0; i < 9; ++i)
        engine->Site(i).SetVisible(false);
    EXPECT_FALSE(engine->ForwardPanoramaPicture(picture)); // dropped after one pass
}

} // namespace

namespace {

// Every channel with a point-of-sale window that serves it.
struct PosFixture : SiteFixture {
    std::map<int, FakePosWindow*> posWindows;
    std::unique_ptr<IPosWindow> MakePos(int channel) override
    {
        auto pos = std::make_unique<FakePosWindow>();
        // A window serves the channel it was made for until a test changes `shown`.
        pos->shown = channel;
        posWindows[channel] = pos.get();
        return pos;
    }
    FakePosWindow& Pos() { return *posWindows.at(0); }
};

TEST_F(PosFixture, SiteTearsDownVideoThenPointOfSaleThenAudio)
{
    // Outlives the block below, because the fakes still write to it while the site is being
    // destroyed.
    CallLog log;
    {
        // A site of the test's own beside those of the engine, so that the end of the block
        // destroys it and nothing else. The map entries for channel 5 must not be used after that.
        CClientSite site(*engine, 5);
        site.Initialize();
        windows.at(5)->log = &log;
        posWindows.at(5)->log = &log;
        audios.at(5)->log = &log;
    }
    // The video threads are stopped and waited for before anything else goes, and each object is
    // shut down before it is deleted.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"video StopThreads", "video WaitThreads", "video ClearBuffer",
                             "video deleted", "pos StopReader", "pos deleted", "audio CloseDecoder", "audio Reset",
                             "audio deleted"}));
}

TEST_F(PosFixture, PosDataChannelIsTheOneItsWindowServes)
{
    EXPECT_TRUE(Site().IsPosDataChannel(0));
    EXPECT_FALSE(Site().IsPosDataChannel(1));
    // The answer follows what the window serves now, not the channel it was made for.
    Pos().shown = 1;
    EXPECT_TRUE(Site().IsPosDataChannel(1));
    EXPECT_FALSE(SiteFixture::MakePos(0)); // the plain fixture has none
}

struct PosCommandCase {
    const char* name;
    int type;
    uint32_t value;
    PlayMode siteMode;                 // the site's mode afterwards
    std::vector<PlayMode> windowModes; // handed to the window, in order
    std::vector<uint32_t> seeks;       // lines the window was moved to
    bool paused;
};

// A point-of-sale channel plays in its window, open or not: play and step
// commands move the window's line to the shown item and set its mode; a
// seek moves it to the time.
TEST_F(PosFixture, CommandsPlayThePointOfSaleWindow)
{
    constexpr SlotTime kItem = kHour9 + 5000;
    // A step first hands the window plain play in its direction and then the step mode. Pause
    // hands over neither a mode nor a line, and a seek, with the play mode still at pause, just
    // the line.
    const PosCommandCase cases[] = {
        {"pause", 10, 0, kPlayPause, {}, {}, true},
        {"forward", kPlayForward, 0, kPlayForward, {kPlayForward}, {kItem}, true},
        {"backward", kPlayBackward, 0, kPlayBackward, {kPlayBackward}, {kItem}, true},
        {"fast forward", kPlayFastForward, 1, kPlayFastForward, {kPlayFastForward}, {kItem}, true},
        {"fast backward", kPlayFastBackward, 0, kPlayFastBackward, {kPlayFastBackward}, {kItem}, true},
        {"step forward", kPlayStepForward, 0, kPlayStepForward, {kPlayForward, kPlayStepForward}, {kItem}, true},
        {"step backward", kPlayStepBackward, 0, kPlayStepBackward, {kPlayBackward, kPlayStepBackward}, {kItem},
            true},
        {"seek", 12, kHour9 + 700, kPlayPause, {}, {kHour9 + 700}, true},
    };
    index.files[0].push_back({9, "unused.qsf"}); // and none before it
    for (const PosCommandCase& c : cases) {
        // Each case needs a window with no modes or seeks from the one before. The index belongs
        // to the fixture and keeps its file.
        engine.reset();
        SetUp();
        Pos().itemTime = kItem;
        // Set so that a move of the line can be seen to clear it; after the pause, which moves
        // nothing, it must still be set.
        Pos().atEnd = true;
        // The channel ran out of files backwards.
        engine->State().playMode = kPlayBackward;
        Site().OnMessage(msg::WM_SOURCE_BEGIN, 0, 0);
        Site().OnPosEndOfData();
        ui.Pump();
        ASSERT_FALSE(Site().IsIdle()) << c.name;
        ASSERT_TRUE(Site().ExecuteCommand(c.type, c.value)) << c.name;
        EXPECT_EQ(Site().Mode(), c.siteMode) << c.name;
        EXPECT_EQ(Pos().modes, c.windowModes) << c.name;
        EXPECT_EQ(Pos().seeks, c.seeks) << c.name;
        EXPECT_EQ(Site().IsPaused(), c.paused) << c.name;
        // An empty `seeks` means the line was not moved, so the end flag stays and the reader's
        // priority is not raised; otherwise both must have changed.
        EXPECT_EQ(Pos().atEnd, c.seeks.empty()) << c.name;
        EXPECT_EQ(Pos().priorityRaised > 0, !c.seeks.empty()) << c.name;
        EXPECT_TRUE(Site().IsIdle()) << c.name;
    }
    // A seek re-applies the play mode.
    Site().ExecuteCommand(kPlayBackward, 0);
    Pos().modes.clear();
    Pos().seeks.clear();
    Site().ExecuteCommand(12, kHour9 + 900);
    EXPECT_EQ(Pos().modes, (std::vector<PlayMode>{kPlayBackward}));
    // Two moves: the seek's own target, then the shown item again when the backward mode is
    // applied anew.
    EXPECT_EQ(Pos().seeks, (std::vector<uint32_t>{kHour9 + 900, kItem}));
}

// Backward play while paused backwards resumes the reader; the reader that
// ran past its last line keeps the channel paused.
TEST_F(PosFixture, BackwardWhilePausedResumesTheReader)
{
    // No recording is open here; a point-of-sale channel takes the commands all the same.
    Site().ExecuteCommand(kPlayBackward, 0);
    Site().ExecuteCommand(10, 0);
    ASSERT_TRUE(Pos().readerPaused);
    // The reader is let go again in both rounds; the end flag alone decides whether the site stays
    // paused.
    Pos().atEnd = true;
    Site().ExecuteCommand(kPlayBackward, 0);
    EXPECT_FALSE(Pos().readerPaused);
    EXPECT_TRUE(Site().IsPaused());
    Pos().atEnd = false;
    Site().ExecuteCommand(10, 0);
    Site().ExecuteCommand(kPlayBackward, 0);
    EXPECT_FALSE(Pos().readerPaused);
    EXPECT_FALSE(Site().IsPaused());
    EXPECT_EQ(Pos().modes, (std::vector<PlayMode>{kPlayBackward})); // resumed, not restarted
}

TEST_F(SiteFixture, ViewCallsReachTheVideoWindow)
{
    Site().InvalidateVideo();
    Site().RedrawVideo();
    EXPECT_EQ(Window().invalidations, 1);
    EXPECT_EQ(Window().redraws, 1);

    Window().screenRect = {100, 50, 500, 350};
    // The left and top edges belong to the picture, the right and bottom ones do not: 499, 349
    // zooms, while x = 500 or y = 350 is outside. The window gets its own coordinates, so 300, 200
    // on the screen becomes 200, 150.
    const struct {
        int x, y;
        bool zooms;
    } points[] = {{100, 50, true}, {499, 349, true}, {300, 200, true}, {500, 200, false}, {99, 200, false},
        {300, 350, false}, {300, 49, false}};
    for (const auto& p : points) {
        Window().zooms.clear();
        Site().OnMouseWheelZoom(1, p.x, p.y);
        const std::vector<FakeVideoWindow::Zoom> expected =
            p.zooms ? std::vector<FakeVideoWindow::Zoom>{{1, p.x - 100, p.y - 50}} : std::vector<FakeVideoWindow::Zoom>{};
        EXPECT_EQ(Window().zooms, expected) << p.x << "," << p.y;
    }

    Write(9, 10);
    ASSERT_TRUE(Open(9));
    // 754,560 ms into hour 9 is 09:12:34 and 560 ms; the printed time drops the milliseconds.
    Site().UpdateShownTime(kHour9 + 12 * 60000 + 34 * 1000 + 560);
    PrinterPage page;
    Site().PrintPicture(page);
    ASSERT_EQ(Window().prints.size(), 1u);
    const FakeVideoWindow::Print& print = Window().prints[0];
    EXPECT_EQ(print.page, &page);
    EXPECT_EQ(print.channelNumber, 1);
    EXPECT_EQ(print.title, Site().Demux().Title());
    // The printed date comes from the file's properties and the time of day from the time last
    // shown, so both sources are checked.
    const QsfFileProperty& file = Site().Demux().Objects().fileProperty;
    EXPECT_EQ(print.date.year, file.year);
    EXPECT_EQ(print.date.month, file.month);
    EXPECT_EQ(print.date.day, file.day);
    EXPECT_EQ(print.date.dayOfWeek, file.dayOfWeek);
    EXPECT_EQ(std::vector<int>({print.date.hour, print.date.minute, print.date.second}), std::vector<int>({9, 12, 34}));
    Site().SignalStop();
    Site().CloseRecording(false, true);
}

} // namespace
