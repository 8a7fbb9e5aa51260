#pragma once

// What a playback site asks of its channel's audio player (decoding the
// recording's sound and streaming it into the sound output). The demultiplexer
// hands it packets through IQsfAudioSink; the audio feed runs on the
// multimedia-timer thread under the engine's audio lock.

#include "Viewer/playback/QsfSinks.h"

#include <cstdint>

namespace qarn::engine {

class ISiteAudio : public IQsfAudioSink {
public:
    virtual bool IsDecoderReady() const = 0;
    virtual bool IsHeld() const = 0;
    virtual void Hold() = 0;
    virtual void Resume() = 0;
    // Clears the hold and starts the output; false when it cannot start.
    virtual bool Play() = 0;
    // Drops the queued sound and stops the output.
    virtual void Reset() = 0;
    virtual void Mute() = 0;
    virtual void Unmute() = 0;
    // Silences the output, keeping the volume it had (restored by RestoreVolume).
    virtual void Silence() = 0;
    virtual void RestoreVolume() = 0;
    virtual void SetOutputVolume(int hundredthsOfDecibel) = 0;
    virtual bool IsAudible() const = 0;
    virtual int QueuedBlocks() const = 0;
    virtual void CloseDecoder() = 0;

    // The feed (multimedia-timer thread, under the audio lock).
    virtual bool IsOutputPlaying() const = 0;
    virtual void RestartOutput() = 0;
    virtual void FeedStep() = 0;
    // The time the listener hears (the audio clock), and moving it back.
    virtual int32_t HeardTime() const = 0;
    virtual void AddDelay(uint32_t ms) = 0;
};

} // namespace qarn::engine
