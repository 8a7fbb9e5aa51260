#pragma once

// The master clock: every 15 ms its tick moves the play clock of every
// playing channel on by a step that depends on the speed, and keeps the
// channels together by pulling the clocks to the slowest channel (forwards)
// or the latest one (backwards).

#include "Viewer/playback/engine/ChannelTimes.h"
#include "Viewer/playback/engine/EngineWords.h"

struct PlayState;

namespace qarn::engine {

// Clock step per tick for speeds −3 … 3 (2 ms … 90 ms).
uint32_t ClockStep(int speed);

// False while a channel is opening a file or an opened channel has not shown
// its first picture yet.
bool SitesReady(Channels channels, const EngineWords& words);

class MasterClock {
public:
    MasterClock(const PlayState& playState, EngineWords& words) : m_playState(playState), m_words(words) {}

    // One tick over the given channels (the table of sites).
    void OnTick(Channels channels);

private:
    struct Tick {
        SlotTime hold = kNoSlotTime; // the hold step's target
        bool audioPaced = false;
        bool settled = true;
    };

    // The holds of the faster speeds and of fast play.
    void HoldBackward(Channels channels, Tick& tick);
    void HoldForward(Channels channels, Tick& tick);
    void Advance(Channels channels, Tick& tick);
    void JoinBackward(Channels channels, const Tick& tick);
    void JoinForward(Channels channels, const Tick& tick);
    bool SkinLoaded() const;

    const PlayState& m_playState;
    EngineWords& m_words;
};

} // namespace qarn::engine
