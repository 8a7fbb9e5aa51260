#pragma once
// What the save pages read of the view: the channels, the one selected, and
// for each channel whether its recording is open, the time it shows, its
// recording files of the day and its picture adjustment. The view
// implements it; tests fake it.

#include "Viewer/export/PartialSave.h"
#include "Viewer/state/ImageAdjustParams.h"

#include <vector>

namespace qarn::exporting {

class ISaveChannels {
public:
    virtual ~ISaveChannels() = default;
    virtual int ChannelCount() const = 0;
    virtual int SelectedChannel() const = 0;
    virtual bool IsOpen(int channel) const = 0;
    virtual SlotTime DisplayTime(int channel) const = 0;
    virtual std::vector<RecordingFile> Files(int channel) const = 0;
    virtual ImageAdjustParams Adjust(int channel) const = 0;
};

// The still page's options word from a channel's picture adjustment.
uint32_t StillOptions(const ImageAdjustParams& adjust);

// The clip page's span: minutes s and e of the hour that `shown` lies in,
// from second 0 of s to 59.999 of e.
void ClipSpan(SlotTime shown, int startMinute, int endMinute, SlotTime* start, SlotTime* end);

} // namespace qarn::exporting
