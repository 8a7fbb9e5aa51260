#pragma once

// PlaybackEngine: the one object the view owns for playback. It holds what
// the channels share: the play state, the site table and channel count, the
// opening and first-picture masks, the pace adjustment, the panorama cursor,
// the audio lock and the accepted passwords; it runs the master clock, the
// audio feed and the processor-load throttle over its sites.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/playback/engine/ClientSite.h"
#include "Viewer/playback/engine/EngineWords.h"
#include "Viewer/playback/engine/LoadThrottle.h"
#include "Viewer/playback/engine/MasterClock.h"
#include "Viewer/playback/engine/PasswordCheck.h"
#include "Viewer/playback/engine/RecordingIndex.h"
#include "Viewer/playback/engine/UiThread.h"
#include "Viewer/state/DisplayResources.h"
#include "Viewer/state/PlayState.h"
#include "Viewer/state/ViewServices.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qarn::engine {

// What the view hands the engine: its services and the makers of each
// channel's windows and audio player.
struct EngineServices {
    ViewServices& view;
    qarn::platform::Prompter& prompter;
    IUiThread& ui;
    IStdTimerHost& timers;
    qarn::platform::Clock& clock;
    DisplayResources& display;
    std::function<std::unique_ptr<IVideoWindow>(int channel)> makeVideoWindow;
    std::function<std::unique_ptr<IPosWindow>(int channel)> makePosWindow;     // may give null
    std::function<std::unique_ptr<ISiteAudio>(int channel)> makeAudio;         // may give null
    // The processor use in percent; none when it cannot be sampled.
    std::function<std::optional<int>()> sampleProcessorUse;
};

class PlaybackEngine {
public:
    PlaybackEngine(EngineServices services, int channelCount);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Initialises the sites below the channel count (and the spare ninth site
    // of an 8-channel system, out of use) and starts their window timers;
    // `afterSite` hears of each site done (for a progress bar).
    void InitializeSites(const std::function<void(int site)>& afterSite = {});
    void SetRecordingIndex(IRecordingIndex* index) { m_index = index; }

    CClientSite& Site(int channel) { return *m_sites[static_cast<size_t>(channel)]; }
    int ChannelCount() const { return m_words.channelCount.load(); }
    // The sites that take part (the channel count, 9 with 8 channels).
    int SiteCount() const;
    Channels ChannelTable() { return std::span<IClockedChannel* const>(m_table.data(), kMaxChannels); }

    PlayState& State() { return m_playState; }
    EngineWords& Words() { return m_words; }
    PasswordState& Passwords() { return m_passwords; }
    PasswordCheck& Checker() { return m_checker; }
    const EngineServices& Services() const { return m_services; }
    IRecordingIndex* Index() { return m_index; }

    // Runs the master clock every 15 ms and the audio feed every 30 ms on
    // multimedia timers (whatever the channel count); tests call the two
    // ticks below themselves instead.
    bool StartClockTimers();
    void StopClockTimers();

    // The master clock's tick, the 30 ms audio feed and the 1 s throttle.
    void TickMasterClock();
    void FeedAudio();
    void RunThrottle();
    bool AnyFileChangePending() const;
    // Panorama: hands a picture of the source channel to the next visible
    // site, round-robin; false when no visible site took it.
    bool ForwardPanoramaPicture(const ForwardedPicture& picture);
    void ResetPanoramaCursor();
    // The 100 ms flow control of all open sites.
    void RunFlowControl();

private:
    class WindowTimer;
    class ClockTimer;

    EngineServices m_services;
    PlayState m_playState;
    EngineWords m_words;
    PasswordState m_passwords;
    PasswordCheck m_checker;
    MasterClock m_master;
    IRecordingIndex* m_index = nullptr;
    int m_panoramaCursor = -1; // guarded by the play state's panorama lock
    std::mutex m_audioLock;
    std::array<std::unique_ptr<CClientSite>, kMaxChannels> m_sites;
    std::array<IClockedChannel*, kMaxChannels> m_table{};
    std::unique_ptr<WindowTimer> m_flowTimer;
    std::unique_ptr<WindowTimer> m_throttleTimer;
    std::unique_ptr<ClockTimer> m_clockTimer;
    std::unique_ptr<ClockTimer> m_feedTimer;
};

} // namespace qarn::engine
