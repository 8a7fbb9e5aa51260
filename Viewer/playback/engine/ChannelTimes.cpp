/*
 * Compares the times of several channels and picks one channel or one time. Each public function
 * gives PickIndex a filter, a value to read and a comparison; PickValue turns the chosen index
 * back into a time. Closed channels and null entries are passed over for all of them, and nothing
 * here changes a channel.
 */
#include "Viewer/playback/engine/ChannelTimes.h"

#include <functional>

namespace qarn::engine {

namespace {

SlotTime TimeOf(const IClockedChannel& c, TimeKind kind)
{
    switch (kind) {
    case TimeKind::Clock:
        return c.GetPlayClock();
    case TimeKind::Video:
        return c.GetVideoTime();
    case TimeKind::Shown:
        return c.GetShownTime();
    }
    return kNoSlotTime;
}

// The index of the best value by `better` among channels that `take`
// accepts; the first channel wins a tie.
template <typename Take, typename Value, typename Better>
int PickIndex(Channels channels, Take take, Value value, Better better)
{
    int best = -1;
    SlotTime bestValue = kNoSlotTime;
    for (size_t i = 0; i < channels.size(); ++i) {
        const IClockedChannel* c = channels[i];
        if (c == nullptr || !c->IsOpen() || !take(*c))
            continue;
        const SlotTime v = value(*c);
        if (v == kNoSlotTime)
            continue;
        // The first usable value is taken without comparing, since no real time is less than the
        // −1 in bestValue. For the smallest of 500, −1, 300 and 300 the result is index 2: −1 is
        // skipped and the second 300 is not better.
        if (best < 0 || better(v, bestValue)) {
            best = static_cast<int>(i);
            bestValue = v;
        }
    }
    return best;
}

template <typename Take, typename Value, typename Better>
SlotTime PickValue(Channels channels, Take take, Value value, Better better)
{
    const int i = PickIndex(channels, take, value, better);
    return i < 0 ? kNoSlotTime : value(*channels[static_cast<size_t>(i)]);
}

bool NotAtBeginning(const IClockedChannel& c)
{
    return !c.NoPrevFile();
}

bool NotAtEnd(const IClockedChannel& c)
{
    return !c.NoNextFile();
}

} // namespace

SlotTime GetMaxTime(Channels channels, TimeKind kind)
{
    return PickValue(channels, NotAtBeginning, [kind](const IClockedChannel& c) { return TimeOf(c, kind); },
        std::greater<SlotTime>());
}

SlotTime GetMinTime(Channels channels, TimeKind kind)
{
    return PickValue(channels, NotAtEnd, [kind](const IClockedChannel& c) { return TimeOf(c, kind); },
        std::less<SlotTime>());
}

int GetActiveSiteByLatest(Channels channels)
{
    return PickIndex(channels, NotAtBeginning, [](const IClockedChannel& c) { return c.GetShownTime(); },
        std::greater<SlotTime>());
}

int GetActiveSiteByEarliest(Channels channels)
{
    return PickIndex(channels, NotAtEnd, [](const IClockedChannel& c) { return c.GetShownTime(); },
        std::less<SlotTime>());
}

// With shown times 900, 1000 and 1200 and t = 1000 the result is 1000; channels at their end don't
// count.
SlotTime GetNearestTime(Channels channels, SlotTime t)
{
    return PickValue(
        channels, [t](const IClockedChannel& c) { return c.GetShownTime() >= t && NotAtEnd(c); },
        [](const IClockedChannel& c) { return c.GetShownTime(); }, std::less<SlotTime>());
}

SlotTime GetLaggingVideoTime(Channels channels)
{
    return PickValue(
        channels,
        [](const IClockedChannel& c) {
            // A video time of −1 can pass this filter, but PickIndex drops it. Pictures at 400 and
            // 450, both behind their shown times, give 450.
            return c.GetShownTime() != kNoSlotTime && c.GetVideoTime() < c.GetShownTime();
        },
        [](const IClockedChannel& c) { return c.GetVideoTime(); }, std::greater<SlotTime>());
}

SlotTime GetLeadingVideoTime(Channels channels)
{
    return PickValue(
        channels,
        [](const IClockedChannel& c) {
            // Without the test for a missing shown time, a picture at 400 would count as ahead of
            // −1. Channels with sound playing are left out.
            return !c.IsAudioPlaying() && c.GetShownTime() != kNoSlotTime && c.GetVideoTime() > c.GetShownTime();
        },
        [](const IClockedChannel& c) { return c.GetVideoTime(); }, std::less<SlotTime>());
}

} // namespace qarn::engine
