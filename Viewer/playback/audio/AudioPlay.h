#pragma once
// CAudioPlay: the sound of one channel. The demultiplexer's audio packets are
// decoded to 16-bit PCM through the codec library (or passed through as raw
// PCM), queued with their times, and streamed by the sound output, which the
// playback site feeds every 30 ms and which writes the heard time into the
// site's audio clock.
//
// Threads: Init, Decode, Shutdown and the play controls run on the user-
// interface thread; the site's periodic feed calls Output().Fill() and
// Output().RestartUnlessPlaying() on its timer thread. The sound output
// serialises both sides; the flags read across threads are atomic.

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Platform/Clock.h"
#include "Viewer/playback/QsfSinks.h"
#include "Viewer/playback/audio/AudioClockLink.h"
#include "Viewer/playback/audio/SoundOutput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CAudioPlay {
public:
    // Shows a message box without owner window, with the error icon and the
    // application's name as caption.
    using ErrorBox = std::function<void(const char* text)>;

    static constexpr const char* kDecoderFailureText = "Audio Decoder initialization failure";

    // The site value is the site's own; the player does not read it.
    CAudioPlay(const void* ownerWindow, intptr_t siteValue, AudioClockLink clockLink,
               qarn::platform::Clock& clock = qarn::platform::SystemClock(), ErrorBox errorBox = {});
    virtual ~CAudioPlay();
    CAudioPlay(const CAudioPlay&) = delete;
    CAudioPlay& operator=(const CAudioPlay&) = delete;

    // Sets up decoding and output for a stream: 1 on success, 0 on failure.
    int Init(const qsf::Guid& guid, uint32_t sampleRate, uint32_t channels);
    // Decodes one packet and queues its PCM; the packet goes in every case.
    // True when a block of sound went to the output.
    bool Decode(QsfMediaBlock&& packet);
    void Shutdown();
    void ClearQueue();

    void Hold();
    void Resume();
    // Clears held and starts the output; false when it would not start.
    bool Play();

    void Mute();
    void Unmute();
    // Hundredths of a decibel (-10000 .. 0); kept while muted.
    void SetVolume(int32_t hundredthsDb);

    bool IsDecoderOpen() const { return m_decoderOpen.load(); }
    bool IsHeld() const { return m_held.load(); }
    bool IsStopped() const { return m_stopped.load(); }
    // Decoder ready, not held, not at the lowest volume and a block queued.
    bool IsPlaying();
    const qsf::Guid& GetGuid() const { return m_guid; }
    uint32_t GetBytesPerSecond() const { return m_bytesPerSecond; }

    CSoundOutput& Output() { return m_output; }

private:
    struct DecoderCloser {
        void operator()(CAudioDecoder* decoder) const { NorvatCodec_AudioDecodeClose(decoder); }
    };

    void CloseDecoder();
    bool IsRawPcm() const;
    // Raw PCM, and the camera maker's stream, whose sound arrives as PCM.
    bool PassesPcmThrough() const;

    const void* m_ownerWindow;
    ErrorBox m_errorBox;
    CSoundOutput m_output;

    std::atomic<bool> m_stopped{true};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_decoderOpen{false};
    // Decoding (the reading or the maker's thread) against closing (the
    // user-interface thread).
    std::mutex m_decoderLock;
    std::unique_ptr<CAudioDecoder, DecoderCloser> m_decoder;
    qsf::Guid m_guid{};
    uint32_t m_bytesPerSecond = 0;
    uint32_t m_blockAlign = 2;
    std::vector<int16_t> m_pcm;
    std::mutex m_volumeLock;
};
