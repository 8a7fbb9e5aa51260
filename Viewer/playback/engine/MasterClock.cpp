#include "Viewer/playback/engine/MasterClock.h"

#include "Viewer/state/PlayState.h"

namespace qarn::engine {

namespace {

constexpr int32_t kHoldSpan = 2000;
constexpr int32_t kJoinBackLag = 500;
constexpr int32_t kJoinSpan = 3000;
constexpr int64_t kGapJump = 60000;

// A channel whose clock the tick moves: open and not at either end (a channel
// at its end keeps its clock while the others go on).
bool Moves(const IClockedChannel* c)
{
    return c != nullptr && c->IsOpen() && !c->NoNextFile() && !c->NoPrevFile();
}

// A clock that runs: a stopped one (-1, after an open or a change of play
// mode) waits for its window to start it at the first picture it paces,
// and no hold may start it elsewhere.
bool Runs(const IClockedChannel* c)
{
    return c->GetPlayClock() != kNoSlotTime;
}

// Milliseconds from b to a, across the change of the hour too (the clocks of
// channels on either side of a file change at the hour lie in different hour
// slots).
int64_t Diff(SlotTime a, SlotTime b)
{
    return SlotSpan(a, b);
}

} // namespace

uint32_t ClockStep(int speed)
{
    static constexpr uint32_t kSteps[] = {2, 3, 7, 15, 30, 60, 90};
    if (speed < -3 || speed > 3)
        return 15;
    return kSteps[speed + 3];
}

bool SitesReady(Channels channels, const EngineWords& words)
{
    if (words.openingMask.load() != 0)
        return false;
    if (words.firstPictureMask.load() == kAllChannels || words.posFirstPictureMask.load() == kAllChannels)
        return true;
    for (const IClockedChannel* c : channels)
        if (c != nullptr && c->IsOpened() && !c->HasFirstPicture())
            return false;
    return true;
}

bool MasterClock::SkinLoaded() const
{
    return m_playState.skinDialogCount != 0;
}

void MasterClock::OnTick(Channels channels)
{
    if (!SitesReady(channels, m_words))
        return;
    const int mode = m_playState.playMode.load();
    if (mode == kPlayPause || mode == kPlayStepForward || mode == kPlayStepBackward)
        return;
    Tick tick;
    HoldBackward(channels, tick);
    HoldForward(channels, tick);
    Advance(channels, tick);
    if (mode == kPlayBackward)
        JoinBackward(channels, tick);
    else if (mode == kPlayForward)
        JoinForward(channels, tick);
}

void MasterClock::HoldBackward(Channels channels, Tick& tick)
{
    const int mode = m_playState.playMode.load();
    const int speed = m_playState.speed.load();
    if (!(mode == kPlayFastBackward || (mode == kPlayBackward && speed > (SkinLoaded() ? 0 : 1))))
        return;
    tick.hold = m_playState.makerH264.load() ? kNoSlotTime : GetMaxTime(channels, TimeKind::Video);
    if (tick.hold != kNoSlotTime) {
        const SlotTime limit = SlotMove(tick.hold, kHoldSpan);
        for (IClockedChannel* c : channels)
            if (Moves(c) && Runs(c) && Diff(c->GetPlayClock(), limit) > 0)
                c->SetPlayClock(limit);
    }
    // The tick goes on to step the clocks with or without a skin: ending it
    // here left backward play at the faster speeds and fast backward
    // waiting for ever on a clock two seconds above the next picture.
}

void MasterClock::HoldForward(Channels channels, Tick& tick)
{
    const int mode = m_playState.playMode.load();
    const int speed = m_playState.speed.load();
    if (!(mode == kPlayFastForward || (mode == kPlayForward && speed > (SkinLoaded() ? 0 : 1))))
        return;
    tick.hold = GetMinTime(channels, TimeKind::Video);
    if (tick.hold == kNoSlotTime)
        return;
    // With or without a skin the clocks stay within two seconds of the
    // slowest picture and then step at the speed's pace: setting them to the
    // slowest picture and ending the tick let every picture through as soon
    // as it was decoded.
    for (IClockedChannel* c : channels)
        if (Moves(c) && tick.hold > static_cast<SlotTime>(kHoldSpan) && Runs(c) && Diff(tick.hold, c->GetPlayClock()) > kHoldSpan)
            c->SetPlayClock(SlotMove(tick.hold, -kHoldSpan));
}

void MasterClock::Advance(Channels channels, Tick& tick)
{
    const int mode = m_playState.playMode.load();
    const int speed = m_playState.speed.load();
    const int32_t step = static_cast<int32_t>(ClockStep(speed));
    const int32_t pace = m_words.paceAdjustment.load();
    for (IClockedChannel* c : channels) {
        if (!Moves(c))
            continue;
        const SlotTime clock = c->GetPlayClock();
        SlotTime next = clock;
        if (mode == kPlayForward) {
            if (speed == 0 && c->IsAudioPlaying()) {
                next = SlotMove(clock, step);
                tick.audioPaced = true;
            } else {
                next = SlotMove(clock, step + pace);
            }
        } else if (mode == kPlayBackward) {
            // Stepped back past the start of the hour, the clock goes on in
            // the hour before, where the pictures of that hour lie.
            next = SlotMove(clock, speed == 0 ? -step : -(step + pace));
        } else {
            next = tick.hold;
        }
        if (clock != kNoSlotTime)
            c->SetPlayClock(next);
        // A channel between two pictures (its shown time still its video
        // time) may be about to bring a later one: the clocks are not
        // pulled down to a lagging channel over it. The maker's stream is
        // left out of this, channel by channel: with the maker's camera in
        // play the others still count, else a channel whose file ended
        // seconds earlier pulled every clock down past the pictures of
        // the others, which then rushed after it (seen 8 s behind).
        if (c->GetPlayClock() == kNoSlotTime || (!c->DecodesMakerStream() && c->GetShownTime() == c->GetVideoTime()))
            tick.settled = false;
    }
}

void MasterClock::JoinBackward(Channels channels, const Tick& tick)
{
    SlotTime hi = GetMaxTime(channels, TimeKind::Clock);
    const SlotTime lag = GetLaggingVideoTime(channels);
    if (hi != kNoSlotTime && lag != kNoSlotTime) {
        if (Diff(lag, hi) > kJoinBackLag)
            hi = lag;
        if (Diff(hi, lag) > kJoinSpan && tick.settled)
            hi = SlotMove(lag, kJoinSpan);
    }
    if (hi == kNoSlotTime)
        return;
    for (IClockedChannel* c : channels)
        if (Moves(c) && c->GetPlayClock() != kNoSlotTime)
            c->SetPlayClock(hi);
}

void MasterClock::JoinForward(Channels channels, const Tick& tick)
{
    SlotTime lo = GetMinTime(channels, TimeKind::Clock);
    const SlotTime lead = GetLeadingVideoTime(channels);
    const bool both = lo != kNoSlotTime && lead != kNoSlotTime;
    // A gap in the recording of more than 63 s is skipped.
    if (both && Diff(lead, lo) > kJoinSpan && !tick.audioPaced && tick.settled
        && Diff(lead, lo) - kJoinSpan > kGapJump)
        lo = lead;
    if (lo == kNoSlotTime)
        return;
    const bool single = m_playState.screenMode.load() == 1;
    for (IClockedChannel* c : channels) {
        if (!Moves(c) || c->GetPlayClock() == kNoSlotTime)
            continue;
        if (single) {
            if (lead != kNoSlotTime && Diff(lead, lo) > kJoinSpan)
                lo = lead;
            c->SetPlayClock(lead != kNoSlotTime && Diff(lo, lead) > kJoinBackLag ? lead : lo);
        } else {
            c->SetPlayClock(lo);
        }
        const int32_t heard = c->GetAudioTime();
        const int64_t ahead = static_cast<int64_t>(heard) - static_cast<int64_t>(lo);
        if (ahead > 50 && ahead < 4000)
            c->DelayAudio(static_cast<uint32_t>(ahead));
    }
}

} // namespace qarn::engine
