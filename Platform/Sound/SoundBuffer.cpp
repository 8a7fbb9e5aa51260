/*
 * Joins a ring, which holds the sound and the play state, to the stream that takes sound out of
 * it. Calls that change or report the play state, position or contents first let the stream catch
 * up, so that time already passed is played under the old state. The stream must not be null,
 * since it is used without a check.
 */
#include "Platform/Sound/SoundBuffer.h"

namespace qarn::platform::sound {

SoundBuffer::SoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundRing> ring,
                         std::unique_ptr<SoundStream> stream)
    : m_flags(desc.flags)
    , m_ring(std::move(ring))
    , m_stream(std::move(stream))
{
}

SoundBuffer::~SoundBuffer()
{
    // The stream reads the ring by reference, so it is stopped while both still exist.
    m_stream->Stop();
}

SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, LockedRegion& region)
{
    // The null output first plays up to now, so that what it keeps is the
    // sound that was in the ring before this write.
    m_stream->Catch();
    return m_ring->Lock(offset, bytes, region);
}

SoundResult SoundBuffer::Unlock(const LockedRegion& region)
{
    return m_ring->Unlock(region);
}

SoundResult SoundBuffer::Play(uint32_t flags)
{
    m_stream->Catch();
    // The ring is set playing before the stream starts, so the first read already finds it in that
    // state.
    m_ring->Play((flags & kPlayLooping) != 0);
    if (!m_stream->Start()) {
        // Undone so that GetStatus does not report a buffer as playing when no output runs.
        m_ring->Stop();
        return SoundResult::Allocated;
    }
    return SoundResult::Ok;
}

SoundResult SoundBuffer::Stop()
{
    // The sound due up to now has to be read before the ring stops.
    m_stream->Catch();
    m_ring->Stop();
    m_stream->Stop();
    return SoundResult::Ok;
}

uint32_t SoundBuffer::GetStatus()
{
    m_stream->Catch();
    if (!m_ring->IsPlaying())
        return 0;
    // A looping buffer that plays gives 1 | 4 = 5; the looping bit is not reported without the
    // playing bit.
    return kStatusPlaying | (m_ring->IsLooping() ? kStatusLooping : 0);
}

SoundResult SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write)
{
    m_stream->Catch();
    const uint32_t cursor = m_ring->PlayCursor();
    if (play)
        *play = cursor;
    if (write)
        *write = cursor;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetCurrentPosition(uint32_t offset)
{
    // The size itself is already out of range: valid offsets run from 0 to Size() - 1.
    if (offset >= m_ring->Size())
        return SoundResult::InvalidParam;
    m_stream->Catch();
    const uint32_t align = m_ring->Format().blockAlign;
    // Rounded down to a block start, so that samples and channels stay aligned: offset 10 with
    // 4-byte blocks becomes 8.
    m_ring->SetPlayCursor(offset / align * align);
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetVolume(int32_t hundredthsDb)
{
    // Checked before the range, so a buffer made without volume control answers ControlUnavailable
    // even for a bad value.
    if (!(m_flags & kBufferCtrlVolume))
        return SoundResult::ControlUnavailable;
    if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax)
        return SoundResult::InvalidParam;
    m_stream->Catch();
    m_ring->SetVolume(hundredthsDb);
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetVolume(int32_t* hundredthsDb) const
{
    if (!(m_flags & kBufferCtrlVolume))
        return SoundResult::ControlUnavailable;
    if (!hundredthsDb)
        return SoundResult::InvalidParam;
    *hundredthsDb = m_ring->Volume();
    return SoundResult::Ok;
}

} // namespace qarn::platform::sound
