// The view's go-to over the playback engine's own sites, headless, with
// real decode threads: four channels of the 4-way layout open at the
// requested time, each reports its first picture to the view, and the
// pictures move on the master clock.

#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/shell/view/EngineViewSites.h"
#include "Viewer/shell/view/FileOpenAndCommand.h"
#include "Viewer/shell/view/GoToDateTime.h"
#include "SiteFakes.h"
#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tests/support/qsf/QsfFixtures.h"
#include "tools/qsfplay/CallQueue.h"
#include "tools/qsfplay/PlayerWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace qarn::view {
namespace {

constexpr int kChannels = 4;
constexpr uint32_t kSecondMs = 1000;

// Four seconds at 25 frames per second from 09:00:00.
std::string Recording(int channel)
{
    // The channel goes into the recording itself as well as into the file name, so each tile has a
    // file of its own. No index is written into the file.
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.startHour = 9;
    layout.channel = static_cast<uint8_t>(channel);
    layout.index = QsfIndexPlacement::None;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 100, 25, 1, 200);
    const std::vector<uint8_t> bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

TEST(GoToOverTheEngine, FourTilesOpenReportAndPlayOnTheMasterClock)
{
    qarn::playback::test::TestDrives drives({{'C', 3}}, "C:\\Viewer\\Bin");
    for (int c = 0; c < kChannels; ++c) {
        char name[64];
        // The folder carries the date and the name the start time followed by the channel: channel
        // 2 gives 09000002.qsf. The later go-to to 09:00:00 on 5 January 2024 depends on both.
        std::snprintf(name, sizeof name, "C:\\QarnTech\\Qarn\\20240105\\090000%02d.qsf", c);
        qarn::playback::test::WriteBytes(drives.HostOf(name), Recording(c));
    }
    qarn::platform::Clock& clock = qarn::platform::SystemClock();
    qarn::playback::clsFileManager files;
    files.SetChannelCount(kChannels);
    files.SetClock(clock);
    files.CatalogueAllRoots();
    files.LoadDay(2024, 1, 5, 0);
    qarn::engine::FileManagerIndex index(files);

    qarn::qsfplay::CallQueue ui;
    ClockTimerHost timers(clock);
    enginetest::FakeView view;
    enginetest::ScriptedPrompter prompter;
    DisplayResources display;
    // The window factory below needs the engine, the sites and the state, but the engine is built
    // from services that hold that factory. The lambdas therefore capture these variables by
    // reference, and they are filled in before InitializeSites and the go-to.
    qarn::engine::PlaybackEngine* engine = nullptr;
    std::unique_ptr<EngineViewSites> sites;
    PlayState* state = nullptr;
    ViewTimes times;
    std::vector<FileOpenOutcome> outcomes;
    std::map<int, std::vector<SlotTime>> shown;

    qarn::engine::EngineServices services{view, prompter, ui, timers, clock, display,
        [&](int channel) -> std::unique_ptr<qarn::engine::IVideoWindow> {
            auto onShown = [&, channel](SlotTime t, bool first) {
                // The picture report is posted instead of handled on the spot, so the engine
                // times, shown and outcomes are touched only where the ui queue is run. Channel,
                // time and flag are copied because the call runs after onShown has returned.
                ui.Post([&, channel, t, first] {
                    engine->Site(channel).UpdateShownTime(t);
                    shown[channel].push_back(t);
                    // Only the first picture completes the open towards the view, which is why
                    // four channels must yield exactly four outcomes.
                    if (first) {
                        outcomes.push_back(OnFileOpenAndCommand(*sites, *state, times, channel, t));
                    }
                });
            };
            qarn::qsfplay::PlayerWindowContext context;
            context.channel = channel;
            context.playState = &engine->State();
            context.paceAdjustment = &engine->Words().paceAdjustment;
            context.clock = &clock;
            context.shown = onShown;
            return qarn::qsfplay::PlayerWindowNamed("headless")(std::move(context));
        },
        nullptr, nullptr, nullptr};
    qarn::engine::PlaybackEngine playback(services, kChannels);
    // These pointers must be set before a posted picture report runs, since the report
    // dereferences all three.
    engine = &playback;
    state = &playback.State();
    sites = std::make_unique<EngineViewSites>(playback);
    playback.SetRecordingIndex(&index);
    playback.InitializeSites();
    state->playMode = kPlayForward;
    state->screenMode = 4;

    ShownGroup group;
    group.screenMode = 4;
    ViewDateTime position;
    const GoToResult result =
        GoToDateTime(*sites, *state, times, group, {{2024, 1, 5, 9, 0, 0, 0}, 0, false}, position);
    ASSERT_EQ(result.opened, (std::vector<int>{0, 1, 2, 3}));

    playback.StartClockTimers();
    // True once each channel's latest picture is at least 1000 ms past its first. A channel
    // without pictures counts as not moved, which also keeps front and back off an empty vector.
    const auto moved = [&] {
        for (int c = 0; c < kChannels; ++c) {
            const auto& times = shown[c];
            if (times.empty() || times.back() < times.front() + kSecondMs) {
                return false;
            }
        }
        return true;
    };
    // A limit of 20 seconds of real time, so that a channel that never moves fails the test and
    // does not hang it.
    const uint64_t deadline = clock.TickMs64() + 20 * kSecondMs;
    while (!moved() && clock.TickMs64() < deadline) {
        // This loop stands in for the message loop: it runs the posted picture reports, then lets
        // due timers fire.
        ui.RunFor(5);
        timers.Tick();
    }
    // Timers stop first, then each site is stopped and closed, and the queue is run once more
    // while the objects its calls refer to still exist.
    playback.StopClockTimers();
    for (int c = 0; c < kChannels; ++c) {
        playback.Site(c).SignalStop();
        playback.Site(c).CloseRecording(true, true);
    }
    ui.RunFor(0);

    EXPECT_TRUE(moved());
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(kChannels));
    EXPECT_FALSE(outcomes.back().pending);
    EXPECT_EQ(outcomes.back().hour, 9);
    EXPECT_EQ(outcomes.back().minute, 0);
    EXPECT_EQ(playback.Words().openingMask.load(), 0u);
    SlotTime earliest = kNoSlotTime;
    SlotTime latest = 0;
    for (int c = 0; c < kChannels; ++c) {
        // At 25 frames per second pictures are 40 ms apart, so one second of movement spans about
        // 26 of them.
        EXPECT_GE(shown[c].size(), 25u) << c;
        earliest = std::min(earliest, shown[c].back());
        latest = std::max(latest, shown[c].back());
    }
    // One master clock: the channels keep within a second of each other.
    EXPECT_LT(latest - earliest, kSecondMs);
}

} // namespace
} // namespace qarn::view
