/*
 * Turns a camera's index records, a file list or a sensor log into segments and marks, filed by
 * hour slot and camera. LoadIndexFile picks the source; AddIndexRecords walks the records with one
 * Pass, which holds at most one open segment, and gives that segment an end before Append files
 * it. Loads add to what is already there, so ResetRows has to come first for a new day. The root
 * folder name and index path must be set before an index is read, because FindRecording builds its
 * paths from them.
 */
#include "Viewer/playback/archive/TimeLineCatalogue.h"

#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Viewer/playback/archive/HourIndex.h"
#include "Viewer/playback/archive/RecordingHeader.h"
#include "Viewer/playback/archive/SegmentEnd.h"
#include "Viewer/playback/archive/TextLog.h"

#include <optional>

namespace qarn::playback {
namespace {

constexpr uint32_t kLastSecondOfHour = 3'599'000;
constexpr int kOpenNone = 3;
constexpr int kLogLineBuffer = 260;

bool IsNormalStart(uint16_t flagsB)
{
    return (flagsB & kKindNormal) && !(flagsB & kKindNotNormal);
}

// The end, within the start's hour, of a segment closed at `value`: the
// closing minute's last second; with the hour test, the last second of the
// start's own hour when the close lies two or more slots later (or earlier).
uint32_t ClosingEnd(uint32_t start, uint32_t value, bool hourTest)
{
    // Slots go in pairs, an hour and its repeat, so from 10:00 to 11:00 is a step of two; a step
    // of one does not count as a later hour here.
    if (hourTest && SlotOf(value) - SlotOf(start) > 1) {
        return kLastSecondOfHour;
    }
    // A close at 281,420,000 (slot 28, 23 min 40 s) leaves 1,420,000 within the hour, rounds down
    // to minute 23 and gives 1,439,000, which is 23 min 59 s.
    return value % kSlotTimeHourSlot / 60'000 * 60'000 + 59'000;
}

} // namespace

// An end below one hour is an offset into the start's slot: start 280,600,000 with end 1,439,000
// gives 281,439,000. In slot 0 both forms are the same number, so the test cannot mislead there.
uint32_t SegmentEndTime(const TimeLineItem& item)
{
    return item.end < kHourMs ? SlotOf(item.start) * kSlotTimeHourSlot + item.end : item.end;
}

// The working state of one pass over a camera's index records.
struct TimeLineCatalogue::Pass {
    // Set by a file start record and kept for the records that follow, up to the next file start.
    int repeated = 0;
    bool found = false;
    // Kept apart from `open` because CloseOpen empties only `open`; its callers set the kind that
    // applies next.
    int openKind = kOpenNone;
    std::optional<TimeLineItem> open;
};

TimeLineCatalogue::TimeLineCatalogue()
{
    ResetRows();
}

void TimeLineCatalogue::SetClock(platform::Clock& clock)
{
    m_clock = &clock;
}

void TimeLineCatalogue::ResetRows()
{
    for (auto& slot : segments) {
        for (auto& list : slot) {
            list.clear();
        }
    }
    for (int camera = 0; camera < kMaxChannels; ++camera) {
        sensorMarks[camera].clear();
        titles[camera] = Printf("%d.", camera + 1);
    }
    InitSlots();
}

void TimeLineCatalogue::InitSlots()
{
    for (uint32_t slot = 0; slot < kHourForms; ++slot) {
        // The step between slots is wider than an hour: slot 3 covers 30,000,000 to 33,599,999,
        // and the values from there to 39,999,999 stand for no time.
        hourSlots[slot].first = slot * kSlotTimeHourSlot;
        hourSlots[slot].last = hourSlots[slot].first + kHourMs - 1;
        hourSlots[slot].repeated = 0;
    }
}

void TimeLineCatalogue::SetRootFolderName(const std::string& name)
{
    rootFolderName = name;
}

void TimeLineCatalogue::SetIndexPath(const std::string& path)
{
    indexPath = path;
}

int TimeLineCatalogue::LoadIndexFile(const FileList* fileList, int, const std::string& path, int camera,
                                     int useCdOnly)
{
    // Kept as a member because FindRecording reads it later to filter the drives.
    cdOnly = useCdOnly;
    if (camera < 0 || camera >= kMaxChannels) {
        return 0;
    }
    if (!path.empty()) {
        const auto contents = ReadWholeFile(path, kLargestHourIndexFile);
        if (!contents) {
            return 0;
        }
        const size_t slash = path.find_last_of('\\');
        // The index file's name begins with the day, and these eight characters serve both as the
        // recordings' folder name and as the date in AddIndexRecords.
        const std::string dayFolder = path.substr(slash == std::string::npos ? 0 : slash + 1, 8);
        return AddIndexRecords(*contents, dayFolder, contents->size(), camera);
    }
    if (fileList) {
        return AddFileList(*fileList, camera);
    }
    // With neither a path nor a list there is nothing to add, which counts as success.
    return 1;
}

// Tells whether the recording behind an index record still exists and is usable, so that segments
// are not shown for files that are gone. It tries the allowed drives from C to X and also the
// place where the index itself lies.
bool TimeLineCatalogue::FindRecording(const std::string& dayFolder, const std::string& name) const
{
    const std::string& root = rootFolderName;
    const std::string lowerIndexPath = platform::text::LowerAscii(indexPath);
    const size_t cut = lowerIndexPath.find("qarntech");
    // Keeps what precedes the product folder, so an index path of "E:\Backup\QarnTech\Index" gives
    // "e:\backup\", under which the root and day folders are then looked for.
    const std::string indexLocation = cut == std::string::npos ? std::string() : lowerIndexPath.substr(0, cut);
    for (char letter = 'c'; letter <= 'x'; ++letter) {
        if (!IsDriveAllowed(static_cast<char>(letter - 'a' + 'A'), cdOnly != 0)) {
            continue;
        }
        const std::string candidate = Printf("%c:\\%s\\%s\\%s%s", letter, root.c_str(), dayFolder.c_str(),
                                             name.c_str(), ".qsf");
        if (IsExistingFile(candidate) && IsUsableFile(candidate)) {
            return true;
        }
        if (!indexPath.empty()) {
            const std::string beside = Printf("%s%s\\%s\\%s%s", indexLocation.c_str(), root.c_str(),
                                              dayFolder.c_str(), name.c_str(), ".qsf");
            if (IsExistingFile(beside) && IsUsableFile(beside)) {
                return true;
            }
        }
    }
    return false;
}

// Files the segment under the slot of its start, even if it ends in a later one. A start beyond
// the last slot is dropped without an error.
void TimeLineCatalogue::Append(TimeLineItem item, int camera, int passRepeated)
{
    const uint32_t slot = SlotOf(item.start);
    if (slot >= static_cast<uint32_t>(kHourForms)) {
        return;
    }
    if (passRepeated) {
        hourSlots[slot].repeated = 1;
    }
    segments[slot][camera].push_back(item);
}

// Ends the open segment, if there is one, and leaves none open. A segment closed at the very time
// it started is discarded, as when one record both starts a file and carries a motion event.
void TimeLineCatalogue::CloseOpen(Pass& pass, uint32_t value, bool hourTest, int camera)
{
    if (pass.open && pass.open->start != value) {
        pass.open->end = ClosingEnd(pass.open->start, value, hourTest);
        Append(*pass.open, camera, pass.repeated);
    }
    pass.open.reset();
}

int TimeLineCatalogue::AddIndexRecords(std::string_view records, const std::string& dayFolder, size_t size,
                                       int camera)
{
    if (size % kHourIndexRecordSize != 0 || size > records.size() || camera < 0 || camera >= kMaxChannels) {
        return 0;
    }
    const RecordingDate date{DigitsAt(dayFolder, 0, 4).value_or(0), DigitsAt(dayFolder, 4, 2).value_or(0),
                             DigitsAt(dayFolder, 6, 2).value_or(0)};
    const platform::LocalTime now = m_clock->Now();
    Pass pass;
    for (const HourIndexRecord& record : ParseHourIndex(records.substr(0, size))) {
        const auto time = SplitHhmmss(record.time);
        if (!time) {
            continue;   // no time of day: the record cannot be placed
        }
        // Has to come before the time is composed, since the flag decides which slot of the hour
        // the value falls in.
        if (record.flagsA & kIndexFileStart) {
            pass.repeated = (record.flagsA & kIndexRepeatedHour) ? 1 : 0;
        }
        SlotTime value = 0;
        ComposeTimeMs(time->hour, time->minute, time->second, 0, pass.repeated, value);
        if (record.flagsA & kIndexFileStart) {
            if (pass.open) {
                // The file before it has no end record.
                pass.open->end = EstimatedSegmentEnd(pass.open->start, value, date, now);
                // Uses the segment's own flag, because pass.repeated already describes the new
                // file.
                Append(*pass.open, camera, pass.open->repeatedHour);
                pass.open.reset();
            }
            // Camera 3 at 09:05:07 gives "09050703", and "09050703d" in the repeated hour.
            const std::string name = Printf("%02d%02d%02d%02d%s", time->hour, time->minute, time->second, camera,
                                            pass.repeated ? "d" : "");
            pass.found = FindRecording(dayFolder, name);
            // The slot is marked even when the recording was not found.
            if (pass.repeated) {
                hourSlots[SlotOf(value)].repeated = 1;
            }
            if (pass.found) {
                int kind = kOpenNone;
                // Protection outranks the other kinds, and normal outranks motion; a start with
                // none of them opens no segment.
                if (record.flagsA & kIndexProtected) {
                    kind = kSegmentProtected;
                } else if (IsNormalStart(record.flagsB)) {
                    kind = kSegmentNormal;
                } else if (record.flagsB & kKindMotion) {
                    kind = kSegmentMotion;
                }
                if (kind != kOpenNone) {
                    pass.open = TimeLineItem{value, value, kind, pass.repeated, 0};
                    pass.openKind = kind;
                }
            }
        }
        // Tested separately from the file start, since one record can be both. Events inside a
        // protected file do not split its segment, and those of a file that was not found are
        // ignored.
        const bool eventApplies = (record.flagsA & kIndexEvent) && pass.openKind != kSegmentProtected && pass.found;
        if (eventApplies) {
            if (record.flagsB & (kKindSensorA | kKindSensorB)) {
                sensorMarks[camera].push_back(value);
            } else if (record.flagsB & kKindIgnored) {
                // events of this kind are not shown
            } else if (IsNormalStart(record.flagsB)) {
                // A normal event during an open normal segment simply lets it run on.
                if (pass.openKind != kSegmentNormal || !pass.open) {
                    CloseOpen(pass, value, true, camera);
                    pass.open = TimeLineItem{value, value, kSegmentNormal, pass.repeated, 0};
                    pass.openKind = kSegmentNormal;
                }
            } else if (record.flagsB & kKindMotion) {
                // Each motion event starts a new segment, even during motion. With events at
                // 10:05:10 and 10:05:40 the first segment ends at 10:05:59.
                CloseOpen(pass, value, false, camera);
                pass.open = TimeLineItem{value, value, kSegmentMotion, pass.repeated, 0};
                pass.openKind = kSegmentMotion;
            } else if (pass.openKind == kSegmentMotion && pass.open) {
                // Here the end is the exact time as a full SlotTime, not rounded to the minute,
                // unless the event lies two or more slots on.
                pass.open->end = SlotOf(value) - SlotOf(pass.open->start) > 1 ? kLastSecondOfHour : value;
                Append(*pass.open, camera, pass.repeated);
                pass.open.reset();
                pass.openKind = kOpenNone;
            }
        } else if ((record.flagsA & kIndexFileEnd) && pass.found) {
            // Also reached by event records that did not apply, so a protected file's segment is
            // still closed by its end record.
            CloseOpen(pass, value, true, camera);
            pass.openKind = kOpenNone;
        }
    }
    if (pass.open) {
        // The last file has no end record and no successor, so the estimate gets no next start and
        // has only the date and the clock to go by.
        pass.open->end = EstimatedSegmentEnd(pass.open->start, std::nullopt, date, now);
        Append(*pass.open, camera, pass.open->repeatedHour);
    }
    return 1;
}

int TimeLineCatalogue::AddFileList(const FileList& list, int camera)
{
    if (camera < 0 || camera >= kMaxChannels) {
        return 0;
    }
    for (const FileRecord& file : list) {
        // Odd slots are the repeated hours, hence the remainder. The end is passed on as the list
        // has it.
        TimeLineItem item{file.start, file.end, kSegmentNormal, static_cast<int32_t>(SlotOf(file.start) % 2),
                          HasXmlMark(file.path) ? 1 : 0};
        Append(item, camera, item.repeatedHour);
    }
    return 1;
}

int TimeLineCatalogue::LoadSensorLog(const std::string& path)
{
    const auto [folder, name] = SplitFolderAndName(path);
    CTextLog log;
    if (!log.Open(folder.c_str(), name.c_str(), 0)) {
        return 0;
    }
    // The null key switches descrambling on and leaves the log's present key in place.
    log.SetScramble(1, nullptr);
    char buffer[kLogLineBuffer];
    while (log.ReadLine(buffer, kLogLineBuffer, 1)) {
        const std::string_view line(buffer);
        const size_t tab = line.find('\t');
        // The stamp is the text before the first tab, or the whole line without one; a 'D' in it
        // marks the repeated hour.
        const std::string_view stamp = line.substr(0, tab);
        const bool repeatedHour = stamp.find('D') != std::string_view::npos;
        const bool sensor = line.find("LOG_SENSOR_ON") != std::string_view::npos
            || (tab != std::string_view::npos && DigitsAt(line, tab + 1, 3) == 4);
        const auto hour = DigitsAt(line, 11, 2);
        const auto minute = DigitsAt(line, 14, 2);
        const auto second = DigitsAt(line, 17, 2);
        if (!sensor || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
            continue;
        }
        SlotTime value = 0;
        ComposeTimeMs(*hour, *minute, *second, 0, repeatedHour, value);
        // The letters between the first '[' and the last ':' name the cameras: "[AC:" marks
        // cameras 0 and 2. Characters outside the camera range are skipped.
        const size_t open = line.find('[');
        const size_t close = line.rfind(':');
        if (open == std::string_view::npos || close == std::string_view::npos || close <= open) {
            continue;
        }
        for (const char letter : line.substr(open + 1, close - open - 1)) {
            const int camera = letter - 'A';
            if (camera >= 0 && camera < kMaxChannels) {
                sensorMarks[camera].push_back(value);
            }
        }
    }
    return 1;
}

} // namespace qarn::playback
