#pragma once
// CSoundOutput: streams queued PCM blocks into a looping sound ring, fed
// every 30 ms by the playback site, and tells the site which time the
// listener is hearing. Every operation holds the output's lock, so a feed
// step never meets a half-made ring or a block being dropped; the sound
// device's pull callback never takes it.

#include "Platform/Clock.h"
#include "Platform/Sound/SoundDevice.h"
#include "Viewer/display/RenderBuffer.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/audio/AudioClockLink.h"

#include <atomic>
#include <memory>
#include <mutex>

class CSoundOutput {
public:
    enum State { kNotCreated = 0, kReady = 1, kPlaying = 2 };

    CSoundOutput(AudioClockLink clockLink, qarn::platform::Clock& clock);
    ~CSoundOutput();
    CSoundOutput(const CSoundOutput&) = delete;
    CSoundOutput& operator=(const CSoundOutput&) = delete;

    // Makes the sound device and the PCM format: 0, or 2 device allocated,
    // 1 no driver, 4 invalid argument, 5 out of memory, 3 anything else, -1
    // when the cooperative level is refused.
    int Create(const void* window, uint32_t rate, uint16_t channels, uint16_t bits, const qsf::Guid& guid);
    // The ring of `ms` (half a second at least) and a chunk of silence; state 1.
    bool CreateBuffer(uint32_t ms, bool globalFocus);

    // PCM blocks with their time, appended by the decoding side.
    void Append(const uint8_t* pcm, uint32_t length, uint32_t time);
    void ClearQueue();
    int QueuedBlocks();

    // One feed step (only while feeding).
    void Fill();
    // Owe ms of silence, and move the heard time back by ms.
    void AddDelay(uint32_t ms);

    bool Start();
    void Stop();
    void Reset(bool dropAll);
    bool Restart();
    // The site's feed for the maker's stream: restart unless playing.
    void RestartUnlessPlaying();
    void Release();

    // Hundredths of a decibel; muted, the volume is kept for Unmute.
    void SetVolume(int32_t hundredthsDb);
    void Mute();
    void Unmute();
    int32_t GetVolume() const;

    State GetState() const { return m_state.load(); }
    bool IsUnderrun() const { return m_underrun.load(); }
    uint32_t GetHeardTime() const { return m_heardTime.load(); }
    uint32_t GetRingSize() const;
    uint32_t GetChunkSize() const;
    uint32_t GetJumpLimit() const;
    uint32_t GetBytesPerSecond() const;
    uint32_t GetWritePosition() const;
    qarn::platform::sound::SoundBuffer* Buffer() { return m_buffer.get(); }

private:
    void FeedLocked();
    uint32_t WritableLocked(uint32_t& queued);
    void WriteLocked(const uint8_t* bytes, uint32_t length);
    void WriteSilenceLocked(uint32_t length);
    void SyncClockLocked(uint32_t time);
    void StartOverLocked();
    bool StartLocked();
    void StopLocked();
    void ResetLocked(bool dropAll);
    void ApplyVolumeLocked();
    uint32_t AlignDown(uint32_t bytes) const;

    const AudioClockLink m_clockLink;
    qarn::platform::Clock& m_clock;
    RenderBuffer m_queue{"AudioRenderBuffer"};

    mutable std::mutex m_lock;
    qsf::Guid m_guid{};
    std::unique_ptr<qarn::platform::sound::SoundDevice> m_device;
    std::unique_ptr<qarn::platform::sound::SoundBuffer> m_buffer;
    qarn::platform::sound::WaveFormat m_format;
    uint32_t m_ringSize = 0;
    uint32_t m_writePos = 0;
    uint32_t m_lastPlayPos = 0;
    uint32_t m_chunk = 0;
    uint32_t m_jumpLimit = 0;
    uint32_t m_silenceOwed = 0;
    bool m_feeding = false;
    bool m_readingChunk = false; // a block is partly written into the ring
    bool m_audible = true;
    int32_t m_savedVolume = qarn::platform::sound::kVolumeMax;
    std::atomic<State> m_state{kNotCreated};
    std::atomic<bool> m_underrun{false};
    std::atomic<uint32_t> m_heardTime{0};
};
