#pragma once

// What the master clock and the time combinations see of one playback
// channel. The playback site implements it; tests fake it.

#include "Viewer/playback/SlotTime.h"

#include <cstdint>

namespace qarn::engine {

class IClockedChannel {
public:
    virtual ~IClockedChannel() = default;
    virtual bool IsOpen() const = 0;   // plays a recording (its first picture arrived)
    virtual bool IsOpened() const = 0; // an open is under way
    virtual bool IsPaused() const = 0;
    virtual bool NoNextFile() const = 0;
    virtual bool NoPrevFile() const = 0;
    virtual bool HasFirstPicture() const = 0;
    // Audio decoder ready, not paused, audible, and packets queued.
    virtual bool IsAudioPlaying() const = 0;

    virtual SlotTime GetPlayClock() const = 0;
    virtual void SetPlayClock(SlotTime time) = 0;
    virtual SlotTime GetVideoTime() const = 0; // the picture the window holds
    virtual SlotTime GetShownTime() const = 0; // the picture last presented
    // The camera maker's stream: its window paces the pictures of its own
    // decoder, and its video time tells nothing of a group under way.
    virtual bool DecodesMakerStream() const { return false; }

    // The time the listener hears, and moving the sound back by `ms`.
    virtual int32_t GetAudioTime() const = 0;
    virtual void DelayAudio(uint32_t ms) = 0;
};

} // namespace qarn::engine
