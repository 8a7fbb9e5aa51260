#pragma once

// The playback-site operations the view calls, over the table of sites the
// engine keeps. The view's decisions run over this interface; the engine's
// adapter implements it and tests fake it.

#include "Viewer/playback/SlotTime.h"

#include <cstdint>
#include <vector>

namespace qarn::view {

class IViewSite {
public:
    virtual ~IViewSite() = default;
    virtual bool IsOpen() const = 0;
    virtual void SetOpenState(bool open) = 0;
    // Opens the recording that covers the moment; false when none does.
    virtual bool OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
        int repeated) = 0;
    // The channel showed its first picture: open, no longer opening.
    virtual void NoteFirstPicture() = 0;
    // The first picture (or transaction) of the open file was shown.
    virtual bool IsReady() const = 0;
    virtual bool IsStalled() const = 0;
    virtual void SetStalled(bool stalled) = 0;
    // Met the last (or, backwards, the first) of its files.
    virtual bool ReachedEnd() const = 0;
    // At the growing end of a recording still being written.
    virtual bool IsLiveEnd() const = 0;
    virtual void ClearLiveEnd() = 0;
    virtual int QueuedFrames() = 0;
    virtual bool HasSource() const = 0;
    // The open recording's video is MPEG-4.
    virtual bool IsMpeg4() const = 0;
    // The time read so far (source time plus the recording's start) and the
    // time of the frame last handed to the decoder; whether the video
    // window's queue is empty.
    virtual SlotTime ReadTime() const = 0;
    virtual SlotTime DrawnTime() const = 0;
    virtual bool VideoQueueEmpty() const = 0;
    virtual void SignalStall() = 0;
    // The time of the picture last shown.
    virtual SlotTime DecodedTime() const = 0;
    virtual SlotTime GetPlayClock() const = 0;
    virtual void SetPlayClock(SlotTime time) = 0;
    virtual bool ExecuteCommand(int type, uint32_t value) = 0;
    // Plays in `mode` already (given it and not paused): issuing it again
    // would only restart the channel from its picture.
    virtual bool PlaysInMode(int mode) const = 0;
    virtual void SetAudioVolume(int value) = 0;
};

class IViewSiteTable {
public:
    virtual ~IViewSiteTable() = default;
    virtual int ChannelCount() const = 0;
    virtual IViewSite& Site(int channel) = 0;
    // Times over the open sites (kNoSlotTime when none gives one).
    virtual SlotTime EarliestTime() = 0;
    virtual SlotTime LatestTime() = 0;
    virtual SlotTime NearestTime(SlotTime t) = 0;
    // The operator refused the password of a protected recording at the
    // last open: the go-to opens no further channels.
    virtual bool OpenAborted() const = 0;
    // The master clock waits for these channels while a go-to opens them one
    // after the other (each one's first picture lets it go) ...
    virtual void HoldClock(const std::vector<int>& channels) = 0;
    // ... and, once the go-to is done, no longer for those it did not open.
    virtual void ReleaseClock() = 0;
};

} // namespace qarn::view
