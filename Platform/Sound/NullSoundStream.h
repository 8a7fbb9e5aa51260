#pragma once
// The null output: while started, the play cursor advances at the format's
// byte rate on the clock (a FakeClock moves it in tests). What it plays is
// kept so that a test can read back the sound a listener would have heard.

#include "Platform/Clock.h"
#include "Platform/Sound/SoundStream.h"

#include <mutex>
#include <utility>

namespace qarn::platform::sound {

class NullSoundStream : public SoundStream {
public:
    NullSoundStream(SoundRing& ring, Clock& clock);

    bool Start() override;
    void Stop() override;
    void Catch() override;
    bool IsNull() const override { return true; }
    std::vector<uint8_t> TakePlayed() override;

private:
    void CatchLocked();

    SoundRing& m_ring;
    Clock& m_clock;
    const uint32_t m_keepBytes;
    std::mutex m_lock;
    bool m_started = false;
    uint64_t m_startTick = 0;
    uint64_t m_playedSinceStart = 0; // bytes
    std::vector<uint8_t> m_played;
};

} // namespace qarn::platform::sound
