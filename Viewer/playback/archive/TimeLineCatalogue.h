#pragma once
// The time line's data for one day: the recording segments of every camera
// in every hour slot, the repeated-hour flags of the slots and the sensor
// marks, taken from the day index files (or the file manager's lists where
// a camera has none) and from the day's sensor log.

#include "Platform/Clock.h"
#include "Viewer/playback/archive/FileManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::playback {

// Segment kinds.
inline constexpr int kSegmentMotion = 0;
inline constexpr int kSegmentProtected = 1;
inline constexpr int kSegmentNormal = 2;

struct TimeLineItem {
    uint32_t start = 0;        // SlotTime
    uint32_t end = 0;          // a full SlotTime, or milliseconds within the start's hour (< 3,600,000)
    int32_t kind = kSegmentNormal;
    int32_t repeatedHour = 0;
    int32_t hasXml = 0;        // a file-list segment of a point-of-sale file
};

struct HourSlot {
    uint32_t first = 0;        // slot × 10,000,000
    uint32_t last = 0;         // first + 3,599,999
    int32_t repeated = 0;      // something of this repeated-hour slot was loaded
};

// The SlotTime at which a segment ends, whichever form its end has.
uint32_t SegmentEndTime(const TimeLineItem& item);

class TimeLineCatalogue {
public:
    TimeLineCatalogue();

    void SetClock(platform::Clock& clock);   // not owned

    // Empties every camera's segments and sensor marks, resets the titles to
    // "1.", "2.", ... and the hour slots.
    void ResetRows();
    // The recording root below a drive, as the file manager has it.
    void SetRootFolderName(const std::string& name);
    void SetIndexPath(const std::string& path);

    // One camera's segments: from its day index file `path`, or from its
    // file list when `path` is empty. 0 when the camera is out of range, the
    // index file cannot be read whole or its size is no multiple of 8.
    int LoadIndexFile(const FileList* fileList, int ignored, const std::string& path, int camera, int useCdOnly);
    int AddIndexRecords(std::string_view records, const std::string& dayFolder, size_t size, int camera);
    int AddFileList(const FileList& list, int camera);

    // The sensor marks of the day log; 0 when it cannot be opened.
    int LoadSensorLog(const std::string& path);

    const std::vector<TimeLineItem>& Segments(int slot, int camera) const { return segments[slot][camera]; }
    const std::vector<uint32_t>& SensorMarks(int camera) const { return sensorMarks[camera]; }
    const HourSlot& Slot(int slot) const { return hourSlots[slot]; }
    const std::string& Title(int camera) const { return titles[camera]; }

private:
    struct Pass;
    void InitSlots();
    bool FindRecording(const std::string& dayFolder, const std::string& name) const;
    void Append(TimeLineItem item, int camera, int passRepeated);
    void CloseOpen(Pass& pass, uint32_t value, bool hourTest, int camera);

    std::array<std::array<std::vector<TimeLineItem>, kMaxChannels>, kHourForms> segments;
    std::array<std::vector<uint32_t>, kMaxChannels> sensorMarks;
    std::array<std::string, kMaxChannels> titles;
    std::array<HourSlot, kHourForms> hourSlots;   // not "slots", which Qt defines as a macro
    std::string indexPath;
    std::string rootFolderName = kDefaultRootFolderName;
    int cdOnly = 0;
    platform::Clock* m_clock = &platform::SystemClock();
};

} // namespace qarn::playback
