#pragma once
// Records and results of the sound layer that stands in for DirectSound's
// secondary buffers.

#include <cstdint>

namespace qarn::platform::sound {

// WAVEFORMATEX: tag 1 (PCM), 8- or 16-bit samples.
struct WaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 8000;
    uint32_t avgBytesPerSec = 16000;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;

    // A PCM format with block align and bytes per second filled in.
    static WaveFormat Pcm(uint32_t rate, uint16_t channels, uint16_t bits);
    // PCM, 1 or 2 channels, 8 or 16 bits, a rate of 100 to 192,000 Hz, and
    // block align and bytes per second that agree with them.
    bool IsValid() const;
    // The byte of silence: 0x80 for 8-bit sound, 0 for 16-bit.
    uint8_t SilenceByte() const { return bitsPerSample == 8 ? 0x80 : 0x00; }
};

// DSBUFFERDESC: the flags only count for what they ask of the buffer.
inline constexpr uint32_t kBufferCtrlVolume = 0x00000080; // DSBCAPS_CTRLVOLUME
inline constexpr uint32_t kBufferGetCurrentPosition2 = 0x00010000; // DSBCAPS_GETCURRENTPOSITION2
inline constexpr uint32_t kBufferGlobalFocus = 0x00008000; // DSBCAPS_GLOBALFOCUS

struct BufferDesc {
    uint32_t flags = 0;
    uint32_t bufferBytes = 0; // 4 .. 0x0FFFFFFF, a whole number of blocks
    WaveFormat format;
};

// DSBPLAY_LOOPING, and the status bits of GetStatus.
inline constexpr uint32_t kPlayLooping = 0x00000001;
inline constexpr uint32_t kStatusPlaying = 0x00000001;
inline constexpr uint32_t kStatusLooping = 0x00000004;

// Volume in hundredths of a decibel: 0 is full, -10000 silent.
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kVolumeMin = -10000;

// DirectSound's results, as values.
enum class SoundResult {
    Ok,
    InvalidParam,  // DSERR_INVALIDPARAM
    InvalidCall,   // DSERR_INVALIDCALL (a second Lock, an Unlock of nothing)
    NoDriver,      // DSERR_NODRIVER
    Allocated,     // DSERR_ALLOCATED
    OutOfMemory,   // DSERR_OUTOFMEMORY
    ControlUnavailable, // DSERR_CONTROLUNAVAIL (volume without kBufferCtrlVolume)
};

// The two pieces of a ring locked for writing (the second is empty unless
// the locked range wraps).
struct LockedRegion {
    uint8_t* first = nullptr;
    uint32_t firstBytes = 0;
    uint8_t* second = nullptr;
    uint32_t secondBytes = 0;
};

} // namespace qarn::platform::sound
