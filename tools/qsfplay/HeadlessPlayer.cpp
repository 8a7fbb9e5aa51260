#include "tools/qsfplay/HeadlessPlayer.h"

#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/engine/SiteAudioPlayer.h"
#include "tools/qsfplay/DrivenClock.h"
#include "tools/qsfplay/LiveEndCheck.h"
#include "tools/qsfplay/PlayerServices.h"
#include "tools/qsfplay/PosPrinting.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace qarn::qsfplay {

namespace {

using namespace qarn::engine;

constexpr uint64_t kMasterPeriodMs = 15;
constexpr uint64_t kFeedPeriodMs = 30;
// How long (real time) a fake-clock turn waits for the channels to fall
// asleep on the clock before it moves the clock on anyway.
constexpr auto kFakeTurnPatience = std::chrono::milliseconds(20);
constexpr auto kFakeTurnSettle = std::chrono::microseconds(200);
// How long a channel's turn waits for its window to mark the first picture.
constexpr auto kFirstMarkPatience = std::chrono::seconds(2);

int ScreenModeFor(int channels)
{
    if (channels <= 1)
        return 1;
    if (channels <= 4)
        return 4;
    return channels <= 9 ? 9 : 16;
}

// What the main thread knows of a channel.
struct ChannelRun {
    std::string path;
    bool ended = false;
    int pictures = 0;
    SlotTime shown = kNoSlotTime;
    bool holding = false; // its window holds a picture until a step
    int picturesAtCommand = 0; // pictures shown when the view gave it the play mode
};

class Player {
public:
    Player(const PlayOptions& options, std::ostream& out)
        : m_options(options), m_out(out),
          m_fake(options.fakeClock ? std::make_unique<DrivenClock>() : nullptr),
          m_clock(m_fake ? *m_fake : qarn::platform::SystemClock()), m_timers(m_clock), m_view(out),
          m_prompter(out, m_ui, options.passwords), m_runs(static_cast<size_t>(options.channels)),
          m_makeWindow(options.makeWindow ? options.makeWindow : PlayerWindowNamed("headless")),
          m_liveEnds(m_clock, options.channels)
    {
    }

    int Run();

private:
    std::unique_ptr<IVideoWindow> MakeWindow(int channel);
    std::unique_ptr<ISiteAudio> MakeAudio(int channel);
    void OnShown(int channel, SlotTime t, bool first);
    void TurnChannel(int channel, std::chrono::steady_clock::time_point giveUp);
    // Runs posted calls and timers until `done` holds or the time is up;
    // false when the time ran out.
    bool RunUntil(const std::function<bool()>& done);
    // Notes file changes and ends; false when no channel plays any more.
    bool NoteChannels();
    void StepChannels();
    // Opens every channel at the time asked; how many opened.
    int OpenChannels();
    // Fake clock: the master clock and audio feed ticks due, then the clock
    // moved on once the playing channels sleep on it (or waited too long).
    void TurnFakeClock();
    int PlayingChannels() const;
    ChannelRun& RunOf(int channel) { return m_runs[static_cast<size_t>(channel)]; }

    const PlayOptions& m_options;
    std::ostream& m_out;
    std::unique_ptr<DrivenClock> m_fake;
    qarn::platform::Clock& m_clock;
    CallQueue m_ui;
    ClockTimerHost m_timers;
    PrintingView m_view;
    PrintingPrompter m_prompter;
    DisplayResources m_display;
    std::vector<ChannelRun> m_runs;
    PlayerWindowFactory m_makeWindow;
    LiveEndCheck m_liveEnds;
    // Each channel's sound, owned by its site.
    std::vector<const SiteAudioPlayer*> m_audio;
    PlaybackEngine* m_engine = nullptr;
    uint64_t m_until = 0;
    uint64_t m_nextMasterTick = 0;
    uint64_t m_nextFeed = 0;
};

std::unique_ptr<IVideoWindow> Player::MakeWindow(int channel)
{
    PlayerWindowContext context;
    context.channel = channel;
    context.playState = &m_engine->State();
    context.paceAdjustment = &m_engine->Words().paceAdjustment;
    context.clock = &m_clock;
    context.engine = m_engine;
    context.ui = &m_ui;
    context.view = &m_view;
    context.display = &m_display;
    // On the window's drawing thread, before the picture is drawn: the
    // site formats the picture's texts and the window draws them with it;
    // the player hears of the picture on its main thread.
    context.shown = [this, channel](SlotTime t, bool first) {
        CClientSite& site = m_engine->Site(channel);
        const qarn::engine::OverlayTexts texts = site.ShownTimeTexts(t);
        if (qarn::engine::IVideoWindow* video = site.VideoWindow())
            video->SetOverlayTexts(texts, t);
        if (m_options.onPicture)
            m_options.onPicture(channel, t, m_engine->Site(channel).GetPlayClock());
        m_ui.Post([this, channel, t, first] { OnShown(channel, t, first); });
    };
    context.held = [this, channel] { m_ui.Post([this, channel] { RunOf(channel).holding = true; }); };
    return m_makeWindow(std::move(context));
}

std::unique_ptr<ISiteAudio> Player::MakeAudio(int channel)
{
    auto opened = [this, channel](uint32_t rate, uint8_t channels, bool ok) {
        m_ui.Post([this, channel, rate, channels, ok] {
            m_out << "audio " << channel << ' ';
            if (ok)
                m_out << rate << ' ' << static_cast<int>(channels) << '\n';
            else
                m_out << "failed\n";
        });
    };
    auto audio = std::make_unique<SiteAudioPlayer>(m_clock, m_prompter, opened);
    m_audio.resize(std::max(m_audio.size(), static_cast<size_t>(channel) + 1), nullptr);
    m_audio[static_cast<size_t>(channel)] = audio.get();
    return audio;
}

void Player::OnShown(int channel, SlotTime t, bool first)
{
    CClientSite& site = m_engine->Site(channel);
    site.NoteShownTime(t);
    if (first) {
        m_out << "first " << channel << ' ' << TimeText(t) << '\n';
        site.NoteFirstPicture();
        // The view brings the channel to the play mode of the others.
        if (m_options.mode != kPlayForward)
            TurnChannel(channel, std::chrono::steady_clock::now() + kFirstMarkPatience);
    }
    m_out << "picture " << channel << ' ' << TimeText(t) << '\n';
    ChannelRun& run = RunOf(channel);
    ++run.pictures;
    run.shown = t;
    if (first)
        run.picturesAtCommand = run.pictures;
}

void Player::TurnChannel(int channel, std::chrono::steady_clock::time_point giveUp)
{
    CClientSite& site = m_engine->Site(channel);
    // The player hears of a picture before it is drawn; a real window marks
    // its first picture after. Turned before that, the channel restarted at
    // the picture on screen and showed it again.
    if (!site.HasFirstPicture() && std::chrono::steady_clock::now() < giveUp) {
        m_ui.Post([this, channel, giveUp] { TurnChannel(channel, giveUp); });
        return;
    }
    site.ExecuteCommand(m_options.mode, 0);
}

bool Player::RunUntil(const std::function<bool()>& done)
{
    while (m_clock.TickMs64() < m_until) {
        m_ui.RunFor(m_fake ? 0 : 5);
        m_timers.Tick();
        if (m_fake)
            TurnFakeClock();
        if (m_options.onTurn)
            m_options.onTurn();
        if (done())
            return true;
    }
    return false;
}

int Player::PlayingChannels() const
{
    int playing = 0;
    for (const ChannelRun& run : m_runs)
        playing += !run.path.empty() && !run.ended ? 1 : 0;
    return playing;
}

void Player::TurnFakeClock()
{
    const uint64_t now = m_fake->TickMs64();
    if (now >= m_nextMasterTick) {
        m_engine->TickMasterClock();
        m_nextMasterTick = now + kMasterPeriodMs;
    }
    if (now >= m_nextFeed) {
        m_engine->FeedAudio();
        m_nextFeed = now + kFeedPeriodMs;
    }
    // The channels have done what they can at this time once as many of
    // them sleep on the clock as play, or no more fall asleep for a while
    // (the others wait for frames or for their turn to change files).
    const auto giveUp = std::chrono::steady_clock::now() + kFakeTurnPatience;
    int asleep = m_fake->Sleepers();
    while (asleep < PlayingChannels() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kFakeTurnSettle);
        const int now = m_fake->Sleepers();
        if (now == asleep)
            break;
        asleep = now;
    }
    m_fake->Advance(std::min(m_nextMasterTick, m_nextFeed) - now);
}

bool Player::NoteChannels()
{
    bool playing = false;
    for (int c = 0; c < m_options.channels; ++c) {
        CClientSite& site = m_engine->Site(c);
        ChannelRun& run = RunOf(c);
        if (!run.path.empty() && site.Path() != run.path && !site.Path().empty()) {
            run.path = site.Path();
            m_out << "file " << c << ' ' << run.path << '\n';
        }
        m_liveEnds.Look(c, site, m_engine->State().playMode.load());
        const bool atEnd = !site.IsIdle();
        if (atEnd && !run.ended)
            m_out << "end " << c << '\n';
        run.ended = atEnd;
        playing = playing || (!run.path.empty() && !atEnd);
    }
    return playing;
}

void Player::StepChannels()
{
    const auto allHolding = [this](const std::vector<int>& channels) {
        for (int c : channels)
            if (!RunOf(c).holding)
                return false;
        return true;
    };
    std::vector<int> stepping;
    for (int c = 0; c < m_options.channels; ++c)
        if (!RunOf(c).path.empty())
            stepping.push_back(c);
    // Entering single steps restarts the source at the picture shown, which
    // comes again: a window that held before it shows it at a first step.
    const auto settled = [&] {
        if (!allHolding(stepping))
            return false;
        bool all = true;
        for (int c : stepping) {
            ChannelRun& run = RunOf(c);
            if (run.pictures == run.picturesAtCommand) {
                run.holding = false;
                run.picturesAtCommand = -1; // once
                m_engine->Site(c).ExecuteCommand(m_options.mode, 0);
                all = false;
            }
        }
        return all;
    };
    if (!RunUntil(settled))
        return;
    for (int step = 0; step < m_options.steps; ++step) {
        std::vector<int> before;
        for (int c : stepping) {
            ChannelRun& run = RunOf(c);
            run.holding = false;
            before.push_back(run.pictures);
            m_engine->Site(c).ExecuteCommand(m_options.mode, 0);
        }
        const bool all = RunUntil([&] { return allHolding(stepping); });
        for (size_t i = 0; i < stepping.size(); ++i) {
            const ChannelRun& run = RunOf(stepping[i]);
            m_out << "step " << stepping[i] << ' ';
            if (run.holding)
                m_out << TimeText(run.shown) << ' ' << run.pictures - before[i] << '\n';
            else
                m_out << "none\n";
        }
        if (!all)
            return;
    }
}

int Player::OpenChannels()
{
    int opened = 0;
    for (int c = 0; c < m_options.channels; ++c) {
        CClientSite& site = m_engine->Site(c);
        const bool ok = site.OpenAtTime(m_options.year, m_options.month, m_options.day, m_options.hour,
            m_options.minute, m_options.second, 0, 0, OpenKind::AtTime);
        RunOf(c).path = ok ? site.Path() : std::string();
        if (RunOf(c).path.empty()) {
            m_out << "none " << c << '\n';
        } else {
            m_out << "open " << c << ' ' << site.Path() << '\n';
            ++opened;
        }
    }
    return opened;
}

int Player::Run()
{
    qarn::playback::clsFileManager files;
    files.SetChannelCount(m_options.channels);
    files.SetClock(m_clock);
    files.CatalogueAllRoots();
    files.LoadDay(m_options.year, m_options.month, m_options.day, 0);
    FileManagerIndex index(files);

    EngineServices services{m_view, m_prompter, m_ui, m_timers, m_clock, m_display,
        [this](int channel) { return MakeWindow(channel); },
        [this](int channel) { return MakePrintingPosWindow(*m_engine, channel, m_ui, m_out); },
        [this](int channel) { return MakeAudio(channel); }, nullptr};
    PlaybackEngine engine(services, m_options.channels);
    m_engine = &engine;
    engine.SetRecordingIndex(&index);
    PlayState& state = engine.State();
    state.playMode = m_options.mode;
    state.speed = m_options.speed;
    state.screenMode = ScreenModeFor(m_options.channels);
    engine.InitializeSites();

    // A day without recordings is not played: the file manager would land
    // on another day.
    const bool recorded =
        files.year == m_options.year && files.month == m_options.month && files.day == m_options.day;
    if (!recorded || OpenChannels() == 0) {
        for (int c = 0; !recorded && c < m_options.channels; ++c)
            m_out << "none " << c << '\n';
        return kExitNoneOpened;
    }

    if (m_fake) {
        m_nextMasterTick = m_clock.TickMs64() + kMasterPeriodMs;
        m_nextFeed = m_clock.TickMs64() + kFeedPeriodMs;
    } else {
        engine.StartClockTimers();
    }
    m_until = m_clock.TickMs64() + static_cast<uint64_t>(m_options.seconds) * 1000u;
    const bool stepping = m_options.steps > 0 && (m_options.mode == kPlayStepForward || m_options.mode == kPlayStepBackward);
    if (stepping)
        StepChannels();
    else
        RunUntil([this] { return !NoteChannels(); });
    engine.StopClockTimers();
    for (int c = 0; c < m_options.channels; ++c)
        if (!RunOf(c).path.empty())
            m_out << "clock " << c << ' ' << TimeText(engine.Site(c).GetPlayClock()) << '\n';
    // The blocks of sound each channel handed its output.
    for (int c = 0; c < m_options.channels; ++c)
        if (!RunOf(c).path.empty() && static_cast<size_t>(c) < m_audio.size() && m_audio[static_cast<size_t>(c)])
            m_out << "sound " << c << ' ' << m_audio[static_cast<size_t>(c)]->HandedBlocks() << '\n';
    if (m_options.beforeClose)
        m_options.beforeClose();
    for (int c = 0; c < m_options.channels; ++c) {
        engine.Site(c).SignalStop();
        engine.Site(c).CloseRecording(true, true);
    }
    m_ui.RunFor(0);
    return m_prompter.Errors() > 0 ? kExitError : kExitPlayed;
}

} // namespace

int PlayArchive(const PlayOptions& options, std::ostream& out)
{
    Player player(options, out);
    return player.Run();
}

} // namespace qarn::qsfplay
