/*
 * Plays a ring without a sound card, by reading as many bytes as a device would have taken by the
 * clock. No thread drives it: the sound due is read when Catch, Stop or TakePlayed is called. One
 * lock guards the start tick, the byte count and the kept sound.
 */
#include "Platform/Sound/NullSoundStream.h"

#include "Platform/Sound/SoundRing.h"

namespace qarn::platform::sound {

namespace {

constexpr uint32_t kKeepSeconds = 60;

} // namespace

NullSoundStream::NullSoundStream(SoundRing& ring, Clock& clock)
    : m_ring(ring)
    , m_clock(clock)
    , m_keepBytes(ring.Format().avgBytesPerSec * kKeepSeconds)
{
}

bool NullSoundStream::Start()
{
    std::lock_guard lock(m_lock);
    // A second Start while running must not reset the tick, or the time not yet caught up would be
    // lost.
    if (!m_started) {
        m_started = true;
        m_startTick = m_clock.TickMs64();
        m_playedSinceStart = 0;
    }
    return true;
}

void NullSoundStream::Stop()
{
    std::lock_guard lock(m_lock);
    // Must come before the flag is cleared, as CatchLocked does nothing when not started.
    CatchLocked();
    m_started = false;
}

void NullSoundStream::Catch()
{
    std::lock_guard lock(m_lock);
    CatchLocked();
}

// The caller holds m_lock.
void NullSoundStream::CatchLocked()
{
    if (!m_started)
        return;
    const WaveFormat& format = m_ring.Format();
    const uint64_t elapsedMs = m_clock.TickMs64() - m_startTick;
    // Counted from the start, not the last call, so the rounding to whole blocks does not add up:
    // 3 ms at 176400 bytes per second and 4-byte blocks is 529, cut to 528.
    const uint64_t due = elapsedMs * format.avgBytesPerSec / 1000 / format.blockAlign * format.blockAlign;
    if (due <= m_playedSinceStart)
        return;
    const uint64_t bytes = due - m_playedSinceStart;
    m_playedSinceStart = due;
    // Only the last minute is kept; older sound is played into nothing.
    uint64_t skip = bytes > m_keepBytes ? (bytes - m_keepBytes) / format.blockAlign * format.blockAlign : 0;
    uint8_t scratch[4096];
    const uint32_t step = sizeof(scratch) / format.blockAlign * format.blockAlign;
    for (uint64_t left = bytes; left > 0;) {
        const uint32_t piece = static_cast<uint32_t>(left < step ? left : step);
        // Skipped pieces are rendered too, so the ring is read in full. With 16000 bytes to skip,
        // three pieces of 4096 are dropped, then the first 3712 bytes of the fourth.
        m_ring.Render(scratch, piece);
        left -= piece;
        if (skip >= piece) {
            skip -= piece;
            continue;
        }
        m_played.insert(m_played.end(), scratch + skip, scratch + piece);
        skip = 0;
    }
    if (m_played.size() > m_keepBytes)
        m_played.erase(m_played.begin(), m_played.end() - m_keepBytes);
}

std::vector<uint8_t> NullSoundStream::TakePlayed()
{
    std::lock_guard lock(m_lock);
    CatchLocked();
    return std::exchange(m_played, {});
}

} // namespace qarn::platform::sound
