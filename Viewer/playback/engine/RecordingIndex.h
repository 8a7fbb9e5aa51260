#pragma once

// The recordings of each channel as the playback sites look them up: the
// file that covers a time, and the next or previous file of a channel.

#include <string>

namespace qarn::engine {

class IRecordingIndex {
public:
    virtual ~IRecordingIndex() = default;
    // Empty when there is none.
    virtual std::string FindFileForTime(int year, int month, int day, int hour, int minute, int second,
        int repeated, int channel) = 0;
    virtual std::string NextFileForChannel(int channel) = 0;
    virtual std::string PreviousFileForChannel(int channel) = 0;
    virtual bool ChannelHasFiles(int channel) const = 0;
    // The recording's header marks the repeated hour of a fall-back day.
    virtual bool IsRepeatedByHeader(const std::string& path) const = 0;
};

} // namespace qarn::engine
