#pragma once

// The transport commands of the view: play, fast play and steps in both
// directions, pause, and the jumps to the ends of the day, with the speed
// they play at. A play or first step holds the busy flag through a 500 ms
// wait run by a single-shot timer, so the user-interface thread never
// blocks; commands arriving within it are dropped.

#include "Platform/Clock.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/shell/commands/CommandGate.h"
#include "Viewer/shell/commands/SpeedText.h"
#include "Viewer/shell/commands/TransportView.h"
#include "Viewer/shell/view/RefreshTick.h"
#include "Viewer/shell/view/ViewSites.h"
#include "Viewer/shell/view/ViewTimers.h"
#include "Viewer/state/PlayState.h"

namespace qarn::commands {

inline constexpr int kCommandZoomCropOff = 21;
inline constexpr unsigned kTransportWaitMs = 500;
inline constexpr int kTransportWaitTimer = 1;

enum class Boundary { None = 0, Start = 1, End = 2 };

struct TransportDeps {
    view::IViewSiteTable& sites;
    PlayState& state;
    view::ViewTimes& times;
    ITransportView& view;
    CommandGate& gate;
    IStdTimerHost& timerHost;
    platform::Clock& clock;
};

class TransportCommands {
public:
    explicit TransportCommands(const TransportDeps& deps);
    TransportCommands(const TransportCommands&) = delete;
    TransportCommands& operator=(const TransportCommands&) = delete;

    // Each returns false when the command was dropped.
    bool OnPlay();
    bool OnBackPlay();
    bool OnFastPlay();
    bool OnFastBackPlay();
    bool OnForwardStep();
    bool OnBackStep();
    void OnPause();
    bool OnGoStart();
    bool OnGoEnd();

    // Holds every channel and takes the position shown from the channels.
    void PauseAll();
    // Zoom-crop off on the view and every channel.
    void ResetZoom();
    // The speed from a slider position 0..6 (a restart or a resync of what
    // plays); other positions are ignored and give false.
    bool SetSpeed(int position);
    void SetSpeedTextSource(bool oemJapanese, StringTable strings);

    Boundary boundary() const { return m_boundary; }
    // Any command that moves the position clears the day-edge mark.
    void ClearBoundary() { m_boundary = Boundary::None; }
    bool waiting() const { return m_timers.IsArmed(kTransportWaitTimer); }

private:
    bool Begin();
    void ClearEdgeMarks();
    void PlayForwardAll();
    void PlayBackwardAll();
    void SendToOpen(int type, uint32_t value);
    // The busy flag stays set until the wait ends; `thenUpdate` runs the
    // transport-button update after it.
    void Wait(bool thenUpdate);
    void OnWaitOver();
    bool FastPlay(bool forward);
    bool StepOne(bool forward);
    bool GoToEdge(bool end);
    void ShowSpeed();

    TransportDeps m_deps;
    Boundary m_boundary = Boundary::None;
    bool m_updateAfterWait = false;
    bool m_oemJapanese = false;
    StringTable m_strings;
    view::ViewTimers m_timers;
};

} // namespace qarn::commands
