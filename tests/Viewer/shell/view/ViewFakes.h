/*
 * Stands in for the channel sites and their table with plain public fields, which a test sets
 * before a call and reads after it. The table owns its sites and gives each a pointer back to
 * itself, so that an open with a refused password can raise the table's abort flag. Advance drives
 * the timers in step with the clock, so no test has to wait in real time.
 */
#pragma once

// Fakes for the view's decisions: sites that report what a test sets and
// record what the view asks of them, and timers driven by a fake clock.

#include "Platform/Clock.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/shell/view/ViewSites.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace viewtest {

// FakeSite only needs a pointer to the table, but OpenAtTime writes to it, so that body comes
// after the full type below.
struct FakeSiteTable;

struct FakeSite : qarn::view::IViewSite {
    bool IsOpen() const override { return open; }
    void SetOpenState(bool value) override { open = value; }
    bool OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
        int repeated) override;
    // Opens the site as a side effect and counts the call, so a test can tell one report from
    // several.
    void NoteFirstPicture() override
    {
        open = true;
        ++reports;
    }
    bool IsReady() const override { return ready; }
    bool IsStalled() const override { return stalled; }
    void SetStalled(bool value) override { stalled = value; }
    bool ReachedEnd() const override { return atEnd; }
    bool IsLiveEnd() const override { return liveEnd; }
    void ClearLiveEnd() override { liveEnd = false; }
    int QueuedFrames() override { return queued; }
    bool HasSource() const override { return source; }
    bool IsMpeg4() const override { return mpeg4; }
    SlotTime ReadTime() const override { return readTime; }
    SlotTime DrawnTime() const override { return drawnTime; }
    bool VideoQueueEmpty() const override { return videoQueueEmpty; }
    void SignalStall() override { ++stallSignals; }
    SlotTime DecodedTime() const override { return decoded; }
    SlotTime GetPlayClock() const override { return clock; }
    void SetPlayClock(SlotTime time) override { clock = time; }
    // Logs each command in order and reports success every time; a failing command cannot be
    // simulated here.
    bool ExecuteCommand(int type, uint32_t value) override
    {
        commands.emplace_back(type, value);
        if (commandStopsClock)
            clock = kNoSlotTime; // as a site's change of play mode does
        return true;
    }
    // With the default of 0 a fresh site already answers true for mode 0.
    bool PlaysInMode(int mode) const override { return playing == mode; }
    void SetAudioVolume(int value) override { volume = value; }

    bool open = false;
    bool ready = false;
    bool stalled = false;
    bool atEnd = false;
    bool liveEnd = false;
    int queued = 0;
    bool source = true;
    bool mpeg4 = false;
    SlotTime readTime = 0;
    SlotTime drawnTime = 0;
    bool videoQueueEmpty = true;
    int stallSignals = 0;
    int reports = 0;
    SlotTime clock = 0;
    SlotTime decoded = 0;
    int volume = 0;
    std::vector<std::pair<int, uint32_t>> commands;
    int playing = 0; // the mode the channel plays in
    bool commandStopsClock = false;
    // One entry for each open, in the parameter order of OpenAtTime: year, month, day, hour,
    // minute, second, millisecond, repeated.
    std::vector<std::array<int, 8>> opens;
    bool hasRecording = true;
    bool refusePassword = false;
    // Runs inside the open, as an operator's password prompt lets other
    // messages through.
    std::function<void()> whileOpening;
    // Not owned, and set by the table's constructor. It stays null in a site made on its own,
    // where refusePassword must not be used because OpenAtTime follows the pointer unchecked.
    FakeSiteTable* table = nullptr;
};

struct FakeSiteTable : qarn::view::IViewSiteTable {
    // A count of 8 gets nine sites while ChannelCount() still answers 8, so Site(8) is valid
    // there; for other counts the two agree.
    explicit FakeSiteTable(int count) : sites(static_cast<size_t>(count == 8 ? 9 : count)), channels(count)
    {
        for (FakeSite& site : sites) {
            site.table = this;
        }
    }
    // A copied table's sites would still point back to the first table, so copying is ruled out.
    FakeSiteTable(const FakeSiteTable&) = delete;
    FakeSiteTable& operator=(const FakeSiteTable&) = delete;
    bool OpenAborted() const override { return aborted; }
    // The parameter hides the member of the same name: what is stored is the list of held
    // channels, not the channel count.
    void HoldClock(const std::vector<int>& channels) override { clockHeld = channels; }
    void ReleaseClock() override { clockHeld.clear(); }
    int ChannelCount() const override { return channels; }
    // An index out of range, a negative one included, throws instead of reading past the vector.
    qarn::view::IViewSite& Site(int channel) override { return sites.at(static_cast<size_t>(channel)); }
    SlotTime EarliestTime() override { return earliest; }
    SlotTime LatestTime() override { return latest; }
    // Gives the preset answer whatever is asked, and keeps the question for the test to check.
    SlotTime NearestTime(SlotTime t) override
    {
        askedNearest = t;
        return nearest;
    }

    std::vector<FakeSite> sites;
    int channels;
    SlotTime earliest = kNoSlotTime;
    SlotTime latest = kNoSlotTime;
    SlotTime nearest = kNoSlotTime;
    SlotTime askedNearest = 0;
    bool aborted = false;
    std::vector<int> clockHeld;
};

// Opens when the site has a recording; a refused password aborts the go-to.
inline bool FakeSite::OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
    int repeated)
{
    // Logged before anything can fail, so refused opens and those without a recording count too.
    opens.push_back({year, month, day, hour, minute, second, millisecond, repeated});
    // Runs before the flags below are read, so the callback can still change how this open ends,
    // or start another one.
    if (whileOpening) {
        whileOpening();
    }
    if (refusePassword) {
        // Nothing in this fake clears the flag again; a test that opens a second time must reset
        // it.
        table->aborted = true;
    }
    // A failed open also closes a site that was open before.
    open = hasRecording && !refusePassword;
    return open;
}

// Moves a fake clock on millisecond by millisecond, firing the host's
// timers as they fall due.
inline void Advance(qarn::platform::FakeClock& clock, ClockTimerHost& host, uint64_t ms)
{
    // The clock moves first and the host ticks after it, so a timer due in 100 ms fires in the
    // hundredth pass and timers with different due times fire in time order.
    for (uint64_t i = 0; i < ms; ++i) {
        clock.Advance(1);
        host.Tick();
    }
}

} // namespace viewtest
