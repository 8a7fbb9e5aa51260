#pragma once
// The memory and cursors of one secondary buffer, shared by its writer (the
// program, through Lock and Unlock) and its reader (the output stream's pull
// callback, or the null output). The reader takes one lock only while it
// copies from the ring; the writer takes the same lock only while Lock and
// Unlock copy between the ring and the writer's staging copy, never while it
// fills the locked region. Reading allocates nothing.

#include "Platform/Sound/SoundFormat.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qarn::platform::sound {

class SoundRing {
public:
    // `bytes` is a whole number of the format's blocks; the ring starts silent.
    SoundRing(const WaveFormat& format, uint32_t bytes);
    SoundRing(const SoundRing&) = delete;
    SoundRing& operator=(const SoundRing&) = delete;

    const WaveFormat& Format() const { return m_format; }
    uint32_t Size() const { return m_size; }

    // Writer: `bytes` from `offset` (both below the size), as one or two
    // pieces of a staging copy that holds the ring's present bytes. One lock
    // at a time; Unlock copies the pieces (at most the lengths Lock gave)
    // back into the ring.
    SoundResult Lock(uint32_t offset, uint32_t bytes, LockedRegion& region);
    SoundResult Unlock(const LockedRegion& region);

    void Play(bool looping);
    void Stop();
    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool IsLooping() const { return m_looping.load(std::memory_order_acquire); }

    uint32_t PlayCursor() const { return m_playCursor.load(std::memory_order_acquire); }
    void SetPlayCursor(uint32_t offset);

    void SetVolume(int32_t hundredthsDb);
    int32_t Volume() const { return m_volume.load(std::memory_order_acquire); }

    // Reader: the next `bytes` of sound (a whole number of blocks): the
    // ring's bytes from the play cursor while playing, silence otherwise,
    // at the volume; the play cursor moves past what was read. A buffer
    // played without looping stops at its end.
    void Render(uint8_t* out, uint32_t bytes);

private:
    void ApplyVolume(uint8_t* out, uint32_t bytes) const;

    const WaveFormat m_format;
    const uint32_t m_size;
    std::unique_ptr<uint8_t[]> m_ring;
    std::unique_ptr<uint8_t[]> m_staging;
    std::mutex m_copyLock; // held only while bytes are copied in or out of m_ring

    std::atomic<uint32_t> m_playCursor{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_looping{false};
    std::atomic<int32_t> m_volume{kVolumeMax};
    std::atomic<float> m_gain{1.0f};

    std::mutex m_writerLock; // guards the lock state below (writers only)
    bool m_locked = false;
    uint32_t m_lockedOffset = 0;
    uint32_t m_lockedBytes = 0;
};

} // namespace qarn::platform::sound
