#include "Viewer/playback/engine/PacingRule.h"

#include "Viewer/playback/engine/MasterClock.h"
#include "Viewer/state/PlayMode.h"

#include <algorithm>
#include <cstdlib>

namespace qarn::engine {

namespace {

// A sleep of several turns is at most this long in turns, so that a stop,
// a pause or a jump of the clock waits no longer than that.
constexpr int64_t kMostTurnsAtOnce = 3;

bool IsStepping(int mode)
{
    return mode == kPlayStepForward || mode == kPlayStepBackward;
}

bool IsFast(int mode)
{
    return mode == kPlayFastForward || mode == kPlayFastBackward;
}

// The modes whose clock runs backwards (a step is never paced).
bool ClockRunsBackward(int mode)
{
    return mode == kPlayBackward || mode == kPlayFastBackward;
}

struct FormRules {
    int64_t window;
    uint32_t aheadSleep;
};

FormRules RulesOf(PacingForm form)
{
    return form == PacingForm::FrameList ? FormRules{20, 10} : FormRules{40, 20};
}

// The extra sleep of a picture on time: longer as the processor gets busier.
uint32_t OnTimeSleep(PacingForm form, const PacingInput& in)
{
    const uint32_t busier = static_cast<uint32_t>(-6 * (in.paceAdjustment < 0 ? in.paceAdjustment : 0));
    switch (form) {
    case PacingForm::FrameList:
        return 0;
    case PacingForm::DueCheck:
        return (in.speed > 1 || IsFast(in.mode)) ? 15 + busier : 0;
    case PacingForm::PictureTime:
        if (in.skinLoaded && (in.speed > 0 || IsFast(in.mode)))
            return 10 + busier;
        if (!in.skinLoaded && (in.speed > 1 || IsFast(in.mode)))
            return 15 + busier;
        return 0;
    }
    return 0;
}

// How many turns of sleep a picture that is `shortOf` ms short of the
// window can sleep through at once. In forward or backward play at the
// normal speed or slower the master clock moves a channel's clock only by
// its step at each 15 ms tick, two ticks within a turn (a third only when a
// tick came more than a period late and the next followed it at once): the
// turns skipped would all have found the picture still ahead, so it is shown
// at the turn it would have been shown at, after one wake-up instead of
// several. The other modes and the
// faster speeds hold and pull the clock in jumps: one turn at a time.
uint32_t TurnsSurelyAhead(const PacingInput& in, int64_t shortOf)
{
    if ((in.mode != kPlayForward && in.mode != kPlayBackward) || in.speed > 0)
        return 1;
    const int64_t mostPerTurn = 2 * static_cast<int64_t>(ClockStep(in.speed));
    const int64_t turns = (shortOf + mostPerTurn - 1) / mostPerTurn;
    return static_cast<uint32_t>(std::clamp<int64_t>(turns, 1, kMostTurnsAtOnce));
}

} // namespace

PacingVerdict JudgePicture(PacingForm form, const PacingInput& input)
{
    PacingInput in = input;
    PacingVerdict verdict;
    if (in.clock == kNoSlotTime) {
        in.clock = in.picture;
        verdict.writeClock = true;
    }
    if (!in.started)
        return verdict;
    if (IsStepping(in.mode)) {
        verdict.writeClock = true;
        return verdict;
    }
    if (form == PacingForm::DueCheck) {
        if (in.clock == kNoSlotTime || in.mode == kPlayPause)
            verdict.action = PacingAction::NotDue;
    } else if (in.clock == kNoSlotTime || in.stopRequested || in.mode == kPlayPause
        || (form == PacingForm::FrameList && in.seeking)) {
        return verdict;
    }
    if (verdict.action == PacingAction::NotDue)
        return verdict;

    const FormRules rules = RulesOf(form);
    // Measured across the change of the hour too: the last picture of a
    // recording that ran into the next hour and the first of the next
    // recording lie in different hour slots.
    const int64_t d = ClockRunsBackward(in.mode) ? SlotSpan(in.picture, in.clock) : SlotSpan(in.clock, in.picture);
    if (std::llabs(d) <= rules.window) {
        verdict.sleepMs = OnTimeSleep(form, in);
    } else if (d < -rules.window) {
        if (form == PacingForm::DueCheck) {
            verdict.action = PacingAction::NotDue;
        } else {
            verdict.action = PacingAction::Ahead;
            verdict.sleepMs = rules.aheadSleep * TurnsSurelyAhead(in, -rules.window - d);
        }
    }
    // Otherwise the picture is late: shown at once, never dropped.
    return verdict;
}

bool PacePicture(PacingForm form, const std::function<PacingInput()>& read, std::atomic<SlotTime>& playClock,
    qarn::platform::Clock& clock)
{
    for (;;) {
        PacingInput input = read();
        input.clock = playClock.load();
        const PacingVerdict verdict = JudgePicture(form, input);
        if (verdict.writeClock)
            playClock.store(input.picture);
        if (verdict.sleepMs > 0)
            clock.Sleep(verdict.sleepMs);
        if (verdict.action != PacingAction::Ahead)
            return verdict.action == PacingAction::Show;
    }
}

} // namespace qarn::engine
