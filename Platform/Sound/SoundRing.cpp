/*
 * Keeps a circular block of sound bytes that a writer refills while a reader drains it. Lock
 * copies the present bytes to staging memory, the writer edits them there, and Unlock copies them
 * back, so Render does not read a half-filled region. Where both mutexes are held, the writer lock
 * is taken first.
 */
#include "Platform/Sound/SoundRing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qarn::platform::sound {

SoundRing::SoundRing(const WaveFormat& format, uint32_t bytes)
    : m_format(format)
    , m_size(bytes)
    , m_ring(std::make_unique<uint8_t[]>(bytes))
    , m_staging(std::make_unique<uint8_t[]>(bytes))
{
    std::memset(m_ring.get(), format.SilenceByte(), bytes);
}

SoundResult SoundRing::Lock(uint32_t offset, uint32_t bytes, LockedRegion& region)
{
    region = {};
    if (offset >= m_size || bytes == 0 || bytes > m_size)
        return SoundResult::InvalidParam;
    std::lock_guard writer(m_writerLock);
    if (m_locked)
        return SoundResult::InvalidCall;
    // A range past the end wraps: with size 1000, offset 900 and 300 bytes, the first piece is 100
    // and the second 200.
    const uint32_t first = std::min(bytes, m_size - offset);
    region.first = m_staging.get() + offset;
    region.firstBytes = first;
    if (first < bytes) {
        region.second = m_staging.get();
        region.secondBytes = bytes - first;
    }
    {
        std::lock_guard copy(m_copyLock);
        // Unlock copies whole pieces back, so bytes the writer leaves alone must already hold the
        // ring's sound.
        std::memcpy(region.first, m_ring.get() + offset, first);
        if (region.second)
            std::memcpy(region.second, m_ring.get(), region.secondBytes);
    }
    m_locked = true;
    m_lockedOffset = offset;
    m_lockedBytes = bytes;
    return SoundResult::Ok;
}

SoundResult SoundRing::Unlock(const LockedRegion& region)
{
    std::lock_guard writer(m_writerLock);
    if (!m_locked)
        return SoundResult::InvalidCall;
    // Cleared before the checks, so a rejected region still ends the lock and its edits are
    // dropped.
    m_locked = false;
    const uint32_t first = std::min(m_lockedBytes, m_size - m_lockedOffset);
    if (region.first != m_staging.get() + m_lockedOffset || region.firstBytes > first
        || (region.secondBytes > 0 && region.second != m_staging.get())
        || region.secondBytes > m_lockedBytes - first)
        return SoundResult::InvalidParam;
    std::lock_guard copy(m_copyLock);
    std::memcpy(m_ring.get() + m_lockedOffset, region.first, region.firstBytes);
    if (region.secondBytes > 0)
        std::memcpy(m_ring.get(), region.second, region.secondBytes);
    return SoundResult::Ok;
}

void SoundRing::Play(bool looping)
{
    // Stored before m_playing, so a reader that sees the ring playing also sees this looping
    // choice.
    m_looping.store(looping, std::memory_order_release);
    m_playing.store(true, std::memory_order_release);
}

void SoundRing::Stop()
{
    m_playing.store(false, std::memory_order_release);
}

void SoundRing::SetPlayCursor(uint32_t offset)
{
    // Render writes its own cursor back at the end of its copy; without the lock it could
    // overwrite this one.
    std::lock_guard copy(m_copyLock);
    m_playCursor.store(offset % m_size, std::memory_order_release);
}

void SoundRing::SetVolume(int32_t hundredthsDb)
{
    const int32_t volume = std::clamp(hundredthsDb, kVolumeMin, kVolumeMax);
    // Amplitude is 10^(volume/2000): -2000 gives 0.1. The minimum is full silence, not a tiny
    // gain.
    const float gain = volume <= kVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    // ApplyVolume reads the volume first, so the gain must be in place before the new volume
    // shows.
    m_gain.store(gain, std::memory_order_release);
    m_volume.store(volume, std::memory_order_release);
}

void SoundRing::Render(uint8_t* out, uint32_t bytes)
{
    uint32_t done = 0;
    {
        std::lock_guard copy(m_copyLock);
        uint32_t cursor = m_playCursor.load(std::memory_order_relaxed);
        while (done < bytes && m_playing.load(std::memory_order_acquire)) {
            const uint32_t piece = std::min(bytes - done, m_size - cursor);
            std::memcpy(out + done, m_ring.get() + cursor, piece);
            done += piece;
            cursor += piece;
            if (cursor == m_size) {
                cursor = 0;
                if (!m_looping.load(std::memory_order_acquire))
                    m_playing.store(false, std::memory_order_release);
            }
        }
        m_playCursor.store(cursor, std::memory_order_release);
    }
    // Covers whatever was not played: all of it when stopped, the tail when a non-looping ring
    // ended midway.
    std::memset(out + done, m_format.SilenceByte(), bytes - done);
    ApplyVolume(out, done);
}

void SoundRing::ApplyVolume(uint8_t* out, uint32_t bytes) const
{
    if (m_volume.load(std::memory_order_acquire) == kVolumeMax)
        return;
    const float gain = m_gain.load(std::memory_order_acquire);
    if (m_format.bitsPerSample == 8) {
        // 8-bit samples are unsigned around 128: at gain 0.1, 228 becomes 138.
        for (uint32_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(std::lround((out[i] - 128) * gain) + 128);
        return;
    }
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        int16_t sample;
        std::memcpy(&sample, out + i, 2);
        sample = static_cast<int16_t>(std::lround(sample * gain));
        std::memcpy(out + i, &sample, 2);
    }
}

} // namespace qarn::platform::sound
