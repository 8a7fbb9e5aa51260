#pragma once
// A secondary sound buffer (IDirectSoundBuffer): a ring of sound that plays
// from its play cursor, written through Lock and Unlock. The write cursor is
// the play cursor: the output takes sound from the ring only as it plays it.

#include "Platform/Sound/SoundFormat.h"
#include "Platform/Sound/SoundRing.h"
#include "Platform/Sound/SoundStream.h"

#include <memory>
#include <vector>

namespace qarn::platform::sound {

class SoundBuffer {
public:
    SoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundRing> ring, std::unique_ptr<SoundStream> stream);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const WaveFormat& Format() const { return m_ring->Format(); }
    uint32_t Size() const { return m_ring->Size(); }

    SoundResult Lock(uint32_t offset, uint32_t bytes, LockedRegion& region);
    SoundResult Unlock(const LockedRegion& region);

    // flags: kPlayLooping. A playing buffer only takes the new looping flag.
    SoundResult Play(uint32_t flags);
    SoundResult Stop();
    // kStatusPlaying, kStatusLooping.
    uint32_t GetStatus();
    SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write);
    SoundResult SetCurrentPosition(uint32_t offset);

    // Hundredths of a decibel, -10000 .. 0; needs kBufferCtrlVolume.
    SoundResult SetVolume(int32_t hundredthsDb);
    SoundResult GetVolume(int32_t* hundredthsDb) const;

    // True when the null output plays this buffer.
    bool IsNullOutput() const { return m_stream->IsNull(); }
    // Null output: the bytes played since the last call.
    std::vector<uint8_t> TakePlayed() { return m_stream->TakePlayed(); }

private:
    const uint32_t m_flags;
    std::unique_ptr<SoundRing> m_ring;
    std::unique_ptr<SoundStream> m_stream; // after the ring: goes first
};

} // namespace qarn::platform::sound
