/*
 * Stands behind the IClockedChannel interface with plain public fields, so clock code can be run
 * without files, decoders or sound. Each getter returns its field unchanged, and only SetPlayClock
 * and DelayAudio write: one overwrites clock, the other appends to delays. No field is derived
 * from another, so a test has to keep combinations such as open and opened consistent itself.
 */
#pragma once

// A channel whose times and flags a test sets directly.

#include "Viewer/playback/engine/ClockedChannel.h"

#include <vector>

namespace enginetest {

struct FakeChannel : qarn::engine::IClockedChannel {
    bool open = true;
    bool opened = false;
    bool paused = false;
    bool noNext = false;
    bool noPrev = false;
    bool firstPicture = true;
    bool audioPlaying = false;
    bool maker = false;
    SlotTime clock = kNoSlotTime;
    SlotTime video = kNoSlotTime;
    SlotTime shown = kNoSlotTime;
    int32_t audioTime = 0;
    // One entry per DelayAudio call, in call order; audioTime does not move with it.
    std::vector<uint32_t> delays;

    bool IsOpen() const override { return open; }
    bool IsOpened() const override { return opened; }
    bool IsPaused() const override { return paused; }
    bool NoNextFile() const override { return noNext; }
    bool NoPrevFile() const override { return noPrev; }
    bool HasFirstPicture() const override { return firstPicture; }
    bool IsAudioPlaying() const override { return audioPlaying; }
    SlotTime GetPlayClock() const override { return clock; }
    void SetPlayClock(SlotTime time) override { clock = time; }
    SlotTime GetVideoTime() const override { return video; }
    SlotTime GetShownTime() const override { return shown; }
    bool DecodesMakerStream() const override { return maker; }
    int32_t GetAudioTime() const override { return audioTime; }
    void DelayAudio(uint32_t ms) override { delays.push_back(ms); }
};

} // namespace enginetest
