#include "Viewer/shell/view/FileOpenAndCommand.h"

#include "Viewer/common/DebugTrace.h"
#include "Viewer/shell/view/ChannelCommands.h"
#include "Viewer/shell/view/SiteStart.h"

#include <cstdio>

namespace qarn::view {
namespace {

bool AllReported(IViewSiteTable& sites)
{
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        if ((site.IsOpen() && !site.IsReady()) || site.IsStalled()) {
            return false;
        }
    }
    return true;
}

FileOpenOutcome JoinReportedChannels(IViewSiteTable& sites, PlayState& state, ViewTimes& times,
    const Mpeg4Inputs& mpeg4);

// Where the reported channels carry on together. Recordings start at
// different moments after a go-to: going forwards (or paused) the channels
// start from the earliest first picture and each later one waits for the
// clock to reach its own; backwards from the latest. Starting forwards from
// the latest would rush the earlier channels through their pictures up to it.
SlotTime CommonStartTime(IViewSiteTable& sites, int mode)
{
    const bool backwards = IsBackwardMode(mode);
    const SlotTime first = backwards ? sites.LatestTime() : sites.EarliestTime();
    return first != kNoSlotTime ? first : sites.LatestTime();
}

// What the channels play in the current mode: play at the top speeds is
// fast play, as the direction buttons start it (issued as plain play, a
// channel that changed files went on through every picture while the others
// showed key frames).
ChannelCommand ModeCommand(int mode, const PlayState& state)
{
    const int speed = state.speed.load();
    const bool skin = state.bSkin.load() != 0;
    if (mode == kPlayForward || mode == kPlayBackward) {
        return DirectionCommand(mode == kPlayForward, speed, skin);
    }
    return {mode, KeyFrameSkip(speed, skin)};
}

} // namespace

std::string FileOpenTraceLine(int channel)
{
    char line[64];
    std::snprintf(line, sizeof line, "%02d -- File Open And Command!!!\n", channel);
    return line;
}

FileOpenOutcome OnFileOpenAndCommand(IViewSiteTable& sites, PlayState& state, ViewTimes& times, int channel,
    uint32_t time, const Mpeg4Inputs& mpeg4)
{
    FileOpenOutcome outcome;
    // The ninth site of an 8-channel system reports like the others.
    if (channel < 0 || channel >= SitesToInitialize(sites.ChannelCount())) {
        return outcome;
    }
    IViewSite& reporter = sites.Site(channel);
    reporter.NoteFirstPicture();
    reporter.SetStalled(false);
    DebugTrace(0, "%s", FileOpenTraceLine(channel).c_str());

    const int mode = state.playMode.load();
    // A recording that starts before the requested time does not count
    // during forward play. The request is the go-to's own: the play state's
    // time moves on with the first channels to report, and a later channel's
    // first picture of the same go-to would fall behind it.
    const SlotTime requested =
        times.requestTime != kNoSlotTime ? times.requestTime : static_cast<SlotTime>(state.nTimeMs.load());
    if (time != 0 && time < requested && (mode == kPlayForward || mode == kPlayFastForward)) {
        reporter.SetOpenState(false);
    }
    if (times.goToOpening) {
        times.reportsHeld = true;
        return outcome;
    }
    return JoinReportedChannels(sites, state, times, mpeg4);
}

FileOpenOutcome ReleaseHeldReports(IViewSiteTable& sites, PlayState& state, ViewTimes& times,
    const Mpeg4Inputs& mpeg4)
{
    if (!times.reportsHeld || times.goToOpening) {
        return {};
    }
    times.reportsHeld = false;
    return JoinReportedChannels(sites, state, times, mpeg4);
}

namespace {

// Once every open channel reported: their common time, their play clocks
// joined to it, and all of them carrying on in the current play mode.
FileOpenOutcome JoinReportedChannels(IViewSiteTable& sites, PlayState& state, ViewTimes& times,
    const Mpeg4Inputs& mpeg4)
{
    FileOpenOutcome outcome;
    if (!AllReported(sites)) {
        return outcome;
    }
    outcome.pending = false;
    const int mode = state.playMode.load();
    outcome.mpeg4 = DecideMpeg4Restriction(sites, state.screenMode.load(), mpeg4);

    SlotTime current = CommonStartTime(sites, mode);
    if (current == kNoSlotTime) {
        current = static_cast<SlotTime>(state.nTimeMs.load());
    } else {
        state.nTimeMs = static_cast<int32_t>(current);
    }
    times.currentTime = current;
    for (int n = 0; n < sites.ChannelCount(); ++n) {
        IViewSite& site = sites.Site(n);
        const SlotTime clock = site.GetPlayClock();
        if (site.IsOpen() && clock != 0 && clock != kNoSlotTime) {
            site.SetPlayClock(current);
        }
    }

    // Split without folding a stray minute or hour back into range, so that a
    // time that cannot be shown is named as such.
    const SlotTime slot = current / kSlotTimeHourSlot;
    const SlotTime rest = current % kSlotTimeHourSlot;
    outcome.repeated = static_cast<int>(slot & 1);
    outcome.hour = static_cast<int>(slot / 2);
    outcome.minute = static_cast<int>(rest / 60000);
    outcome.second = static_cast<int>(rest % 60000 / 1000);
    outcome.time = current;
    outcome.sliderPosition = outcome.minute * 60 + outcome.second;
    if (outcome.hour > 23) {
        outcome.timeError = "Hour Error";
    } else if (outcome.minute > 59) {
        outcome.timeError = "Min Error";
    } else if (outcome.second > 59) {
        outcome.timeError = "Sec Error";
    }

    if (times.atEnd == 1) {
        times.atEnd = 2;
    }
    if (times.atStart == 1) {
        times.atStart = 2;
    }

    if (mode >= kPlayForward && mode <= kPlayFastBackward) {
        // A channel that moved on to its next (or previous) file reports
        // while the others play on: those keep playing as they are. Issued
        // the mode again, each of them restarted with its clock stopped and
        // showed its next picture at once, so every file change of one
        // channel rushed the others on by a picture and the tiles scattered.
        // The channels that take the mode start on the common time, so that
        // their next picture waits for it like the others'.
        const ChannelCommand command = ModeCommand(mode, state);
        for (int n = 0; n < sites.ChannelCount(); ++n) {
            IViewSite& site = sites.Site(n);
            if (!site.IsOpen() || site.PlaysInMode(command.type)) {
                continue;
            }
            site.ExecuteCommand(command.type, command.value);
            if (current != kNoSlotTime) {
                site.SetPlayClock(current);
            }
        }
    }
    return outcome;
}

} // namespace

} // namespace qarn::view
