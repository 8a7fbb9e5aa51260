/*
 * Owns the channel sites and drives them from four timers. Flow control and the throttle run on
 * the user-interface thread, while the master clock and the audio feed run on multimedia timers.
 * The sites exist from construction on, but InitializeSites must run before the channel table
 * holds them and the window timers start; StartClockTimers is a separate step. The play state,
 * engine words and passwords are shared by the sites, and the panorama cursor is guarded by the
 * play state's lock.
 */
#include "Viewer/playback/engine/PlaybackEngine.h"

#include "Viewer/common/DebugTrace.h"
#include "Viewer/playback/MultimediaTimer.h"

#include <algorithm>

namespace qarn::engine {

namespace {
// The first two periods belong to window timers, the last two to multimedia timers.
constexpr unsigned kFlowPeriodMs = 100;
constexpr unsigned kThrottlePeriodMs = 1000;
constexpr unsigned kClockPeriodMs = 15;
constexpr unsigned kFeedPeriodMs = 30;
} // namespace

// A window timer of the engine: a standard timer ticking on the
// user-interface thread.
class PlaybackEngine::WindowTimer : public CStdTimer {
public:
    WindowTimer(IStdTimerHost& host, std::function<void()> work) : CStdTimer(host), m_work(std::move(work)) {}
    ~WindowTimer() override { Stop(); }
    void OnTimer() override { m_work(); }

private:
    std::function<void()> m_work;
};

// A tick of the master clock's thread. Going, it waits for a tick in
// progress: the tick runs this object's work.
class PlaybackEngine::ClockTimer : public CMultimediaTimer {
public:
    explicit ClockTimer(std::function<void()> work) : m_work(std::move(work)) {}
    // Waiting here, before m_work is destroyed, keeps a running tick from calling a dead function.
    ~ClockTimer() override { StopAndWait(); }
    void OnTimer() override { m_work(); }

private:
    std::function<void()> m_work;
};

PlaybackEngine::PlaybackEngine(EngineServices services, int channelCount)
    : m_services(std::move(services)),
      m_checker(m_playState, m_passwords, m_services.prompter),
      m_master(m_playState, m_words)
{
    m_words.channelCount = std::clamp(channelCount, 1, kMaxChannels);
    // Every slot gets a site whatever the channel count, so Site() works for any index below
    // kMaxChannels; the table entries stay null until InitializeSites.
    for (int i = 0; i < kMaxChannels; ++i)
        m_sites[static_cast<size_t>(i)] = std::make_unique<CClientSite>(*this, i);
}

PlaybackEngine::~PlaybackEngine()
{
    // The timers go first because their work walks the sites; only then are the sites stopped and
    // closed.
    StopClockTimers();
    m_flowTimer.reset();
    m_throttleTimer.reset();
    for (auto& site : m_sites) {
        site->SignalStop();
        site->CloseRecording(true, true);
    }
}

int PlaybackEngine::SiteCount() const
{
    const int count = m_words.channelCount.load();
    // Eight channels take part as nine sites, so the extra one has index 8.
    return count == 8 ? 9 : count;
}

void PlaybackEngine::InitializeSites(const std::function<void(int site)>& afterSite)
{
    const int count = ChannelCount();
    for (int i = 0; i < SiteCount(); ++i) {
        CClientSite& site = Site(i);
        site.Initialize();
        m_table[static_cast<size_t>(i)] = &site;
        // True just for the spare: with 8 channels, i reaches 8 while count is 8.
        if (i >= count)
            site.SetOutOfUse(true);
        if (afterSite)
            afterSite(i);
    }
    // Site 0's flow control; the last site's throttle (site 0 with one channel).
    m_flowTimer = std::make_unique<WindowTimer>(m_services.timers, [this] { RunFlowControl(); });
    m_flowTimer->Start(kFlowPeriodMs);
    m_throttleTimer = std::make_unique<WindowTimer>(m_services.timers, [this] { RunThrottle(); });
    m_throttleTimer->Start(kThrottlePeriodMs);
}

// May be called again: a running timer is left alone and one that failed is tried anew. Both are
// attempted even if the first fails, and false does not stop the one that runs.
bool PlaybackEngine::StartClockTimers()
{
    if (!m_clockTimer)
        m_clockTimer = std::make_unique<ClockTimer>([this] { TickMasterClock(); });
    if (!m_feedTimer)
        m_feedTimer = std::make_unique<ClockTimer>([this] { FeedAudio(); });
    const bool clock = m_clockTimer->IsRunning() || m_clockTimer->Start(kClockPeriodMs);
    const bool feed = m_feedTimer->IsRunning() || m_feedTimer->Start(kFeedPeriodMs);
    return clock && feed;
}

// Destroying the timers waits for ticks in progress, so neither tick runs once this returns. The
// caller must not hold the audio lock, which the feed tick needs to finish.
void PlaybackEngine::StopClockTimers()
{
    m_clockTimer.reset();
    m_feedTimer.reset();
}

void PlaybackEngine::TickMasterClock()
{
    m_master.OnTick(ChannelTable());
}

void PlaybackEngine::FeedAudio()
{
    std::lock_guard lock(m_audioLock);
    // The last real channel, not the spare: index 7 with 8 channels, although the loop below
    // reaches site 8.
    const int last = ChannelCount() - 1;
    const bool lastPaused = Site(last).IsPaused();
    for (int i = 0; i < SiteCount(); ++i)
        Site(i).FeedAudio(lastPaused);
}

void PlaybackEngine::RunThrottle()
{
    ThrottleInput in;
    for (int i = 0; i < SiteCount(); ++i)
        in.anyPlaying = in.anyPlaying || (Site(i).IsOpen() && !Site(i).IsPaused());
    // With every site closed or paused, the pace adjustment keeps its last value.
    if (!in.anyPlaying)
        return;
    in.screenMode = m_playState.screenMode.load();
    in.mode = m_playState.playMode.load();
    in.processorMhz = m_playState.processorMhz;
    // The processor is sampled just for screen modes above 4; otherwise cpuUse keeps its default.
    if (in.screenMode > 4 && m_services.sampleProcessorUse)
        in.cpuUse = m_services.sampleProcessorUse();
    const ThrottleResult result = Throttle(m_words.paceAdjustment.load(), in);
    m_words.paceAdjustment = result.pace;
    if (result.report)
        DebugTrace(0, "%dMhz CPU Use %d%%\n", static_cast<int>(in.processorMhz), result.use);
}

bool PlaybackEngine::AnyFileChangePending() const
{
    // Looks at the whole site array, including sites beyond the channel count.
    return std::any_of(m_sites.begin(), m_sites.end(), [](const auto& s) { return s->IsFileChangePending(); });
}

bool PlaybackEngine::ForwardPanoramaPicture(const ForwardedPicture& picture)
{
    std::lock_guard lock(m_playState.panoramaLock);
    // A panorama channel of -1 means panorama is off, so the picture is refused.
    if (m_playState.panoramaChannel.load() == -1)
        return false;
    // One full pass at most; a picture no visible site takes is dropped.
    const int sites = SiteCount();
    for (int tried = 0; tried < sites; ++tried) {
        // The cursor moves on before the test, so each picture starts after the last site tried:
        // with 4 sites, 3 wraps to 0, and the reset value -1 also leads to 0.
        m_panoramaCursor = m_panoramaCursor + 1 >= sites ? 0 : m_panoramaCursor + 1;
        CClientSite& site = Site(m_panoramaCursor);
        if (!site.IsVisible())
            continue;
        if (IVideoWindow* window = site.VideoWindow())
            window->ShowForwardedPicture(picture);
        return true;
    }
    return false;
}

void PlaybackEngine::ResetPanoramaCursor()
{
    std::lock_guard lock(m_playState.panoramaLock);
    m_panoramaCursor = -1;
}

void PlaybackEngine::RunFlowControl()
{
    // A site that is closing is left out, so flow control does not work on it while it stops.
    for (int i = 0; i < SiteCount(); ++i)
        if (Site(i).IsOpen() && !Site(i).IsStopping())
            Site(i).FlowControl();
}

} // namespace qarn::engine
