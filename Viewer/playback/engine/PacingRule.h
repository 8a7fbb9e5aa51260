#pragma once

// The picture-pacing rule: whether a picture of time t may be shown against a
// channel's play clock. It comes in three forms:
//  - PictureTime: the decode thread's wait before drawing a picture (a 40 ms
//    window, 20 ms sleeps while the picture is ahead, a short extra sleep on
//    time at the faster speeds, late pictures shown at once);
//  - FrameList: the render thread's wait for a picture of its frame list (a
//    20 ms window, 10 ms sleeps while ahead, no extra sleep, and none while
//    the window is seeking);
//  In forward and backward play at the normal speed or slower, the sleeps
//  a picture surely stays ahead through are slept at once (up to three).
//  - DueCheck: the point-of-sale reader's one-shot question (a picture ahead
//    is not due yet; nothing is due in pause or before the clock runs).

#include "Viewer/playback/SlotTime.h"
#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace qarn::engine {

enum class PacingForm { PictureTime, FrameList, DueCheck };

// What one turn of the rule looks at.
struct PacingInput {
    SlotTime picture = 0;
    SlotTime clock = kNoSlotTime; // the channel's play clock
    int mode = 13;                // the play state's mode, 13 … 19
    int speed = 0;                // −3 … 3
    bool skinLoaded = false;
    int paceAdjustment = 0;       // 0 or negative
    bool started = false;         // a picture was shown in this session
    bool stopRequested = false;
    bool seeking = false;
};

enum class PacingAction {
    Show,   // show it (after sleepMs)
    Ahead,  // the picture is ahead of the clock: sleep sleepMs and ask again
    NotDue, // DueCheck only: not now
};

struct PacingVerdict {
    PacingAction action = PacingAction::Show;
    uint32_t sleepMs = 0;
    bool writeClock = false; // the clock becomes the picture's time
};

// One turn of the rule.
PacingVerdict JudgePicture(PacingForm form, const PacingInput& input);

// Paces a picture: takes a fresh input from `read` at each turn, writes the
// clock when the rule says so and sleeps on `clock`. True: show it.
bool PacePicture(PacingForm form, const std::function<PacingInput()>& read, std::atomic<SlotTime>& playClock,
    qarn::platform::Clock& clock);

} // namespace qarn::engine
