#include "tools/qsfplay/HeadlessPlayer.h"

#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/engine/SiteAudioPlayer.h"
#include "tools/qsfplay/PlayerServices.h"
#include "tools/qsfplay/PosPrinting.h"

#include <ostream>
#include <string>
#include <vector>

namespace qarn::qsfplay {

namespace {

using namespace qarn::engine;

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
        : m_options(options), m_out(out), m_clock(qarn::platform::SystemClock()), m_timers(m_clock), m_view(out),
          m_prompter(out, m_ui, options.passwords), m_runs(static_cast<size_t>(options.channels)),
          m_makeWindow(options.makeWindow ? options.makeWindow : PlayerWindowNamed("headless"))
    {
    }

    int Run();

private:
    std::unique_ptr<IVideoWindow> MakeWindow(int channel);
    std::unique_ptr<ISiteAudio> MakeAudio(int channel);
    void OnShown(int channel, SlotTime t, bool first);
    // Runs posted calls and timers until `done` holds or the time is up;
    // false when the time ran out.
    bool RunUntil(const std::function<bool()>& done);
    // Notes file changes and ends; false when no channel plays any more.
    bool NoteChannels();
    void StepChannels();
    ChannelRun& RunOf(int channel) { return m_runs[static_cast<size_t>(channel)]; }

    const PlayOptions& m_options;
    std::ostream& m_out;
    qarn::platform::Clock& m_clock;
    CallQueue m_ui;
    ClockTimerHost m_timers;
    PrintingView m_view;
    PrintingPrompter m_prompter;
    DisplayResources m_display;
    std::vector<ChannelRun> m_runs;
    PlayerWindowFactory m_makeWindow;
    PlaybackEngine* m_engine = nullptr;
    uint64_t m_until = 0;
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
    context.shown = [this, channel](SlotTime t, bool first) {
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
    return std::make_unique<SiteAudioPlayer>(m_clock, m_prompter, opened);
}

void Player::OnShown(int channel, SlotTime t, bool first)
{
    CClientSite& site = m_engine->Site(channel);
    site.UpdateShownTime(t);
    if (first) {
        m_out << "first " << channel << ' ' << TimeText(t) << '\n';
        site.NoteFirstPicture();
        // The view brings the channel to the play mode of the others.
        if (m_options.mode != kPlayForward)
            site.ExecuteCommand(m_options.mode, 0);
    }
    m_out << "picture " << channel << ' ' << TimeText(t) << '\n';
    ChannelRun& run = RunOf(channel);
    ++run.pictures;
    run.shown = t;
    if (first)
        run.picturesAtCommand = run.pictures;
}

bool Player::RunUntil(const std::function<bool()>& done)
{
    while (m_clock.TickMs64() < m_until) {
        m_ui.RunFor(5);
        m_timers.Tick();
        if (m_options.onTurn)
            m_options.onTurn();
        if (done())
            return true;
    }
    return false;
}

bool Player::NoteChannels()
{
    bool playing = false;
    for (int c = 0; c < m_options.channels; ++c) {
        CClientSite& site = m_engine->Site(c);
        ChannelRun& run = RunOf(c);
        if (site.Path() != run.path && !site.Path().empty()) {
            run.path = site.Path();
            m_out << "file " << c << ' ' << run.path << '\n';
        }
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

    int opened = 0;
    for (int c = 0; c < m_options.channels; ++c) {
        CClientSite& site = engine.Site(c);
        site.OpenAtTime(m_options.year, m_options.month, m_options.day, m_options.hour, m_options.minute,
            m_options.second, 0, 0, OpenKind::AtTime);
        RunOf(c).path = site.Path();
        if (site.Path().empty()) {
            m_out << "none " << c << '\n';
        } else {
            m_out << "open " << c << ' ' << site.Path() << '\n';
            ++opened;
        }
    }
    if (opened == 0)
        return kExitNoneOpened;

    engine.StartClockTimers();
    m_until = m_clock.TickMs64() + static_cast<uint64_t>(m_options.seconds) * 1000u;
    const bool stepping = m_options.steps > 0 && (m_options.mode == kPlayStepForward || m_options.mode == kPlayStepBackward);
    if (stepping)
        StepChannels();
    else
        RunUntil([this] { return !NoteChannels(); });
    engine.StopClockTimers();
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
