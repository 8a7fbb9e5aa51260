/*
 * Copies one recording's records from a source hour file into a target hour file. MergeCatalogue
 * does the file work: it reads both files, takes the span from the recording's header and writes
 * the result. MergeCatalogueRecords works on memory alone: it finds the first and last slot of the
 * span, shapes the slice into one opening record, its events and one closing record, and inserts
 * it as a block. Times are compared as HHMMSS numbers throughout.
 */
#include "Viewer/export/CatalogueMerge.h"

#include "Platform/AtomicFile.h"
#include "Platform/Volumes.h"
#include "Viewer/playback/QsfIndex.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/archive/ArchiveDisk.h"
#include "Viewer/playback/archive/RecordingHeader.h"

#include <algorithm>

namespace qarn::exporting {

using playback::HourIndexRecord;

namespace {

constexpr uint8_t kClosing = playback::kIndexFileEnd;
constexpr uint8_t kEvent = playback::kIndexEvent;

// Whole-number division drops the seconds: 142359 becomes 1423.
int HourMinute(int hhmmss)
{
    return hhmmss / 100;
}

// Milliseconds and the repeated-hour mark are dropped: 14:05:09.730 becomes 140509.
int HhmmssOf(SlotTime t)
{
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(t, hour, minute, second, ms, repeated);
    return hour * 10000 + minute * 100 + second;
}

// Where the recording's records go among the target's: by hours and minutes
// of the start, after every record it is not before.
size_t InsertionPoint(const HourRecords& target, int start, bool append)
{
    const size_t t = target.size();
    // An empty target has to be caught here, because front() and back() below need a record.
    if (append || t == 0)
        return t;
    const int at = HourMinute(start);
    if (at <= HourMinute(target.front().time))
        return 0;
    if (at >= HourMinute(target.back().time))
        return t;
    // A start of 1430 between records of 1410 and 1500 gives the index of the 1500 record, and the
    // insertion goes in front of that.
    for (size_t i = 0; i + 1 < t; ++i)
        if (HourMinute(target[i].time) < at && at < HourMinute(target[i + 1].time))
            return i + 1;
    return t;
}

std::optional<std::string> ReadWhole(const std::string& windowsPath)
{
    const auto bytes = playback::ReadWholeFile(windowsPath, playback::kLargestHourIndexFile);
    if (!bytes || bytes->size() > playback::kLargestHourIndexFile)
        return std::nullopt;
    return bytes;
}

// The first key frame's time of a recording, in milliseconds from its
// start, from its index file; 0 without one.
uint32_t FirstKeyFrameMs(const std::string& recordingPath)
{
    const auto bytes = playback::ReadFileRange(QsfSidecarPath(recordingPath), 0, 8);
    if (!bytes || bytes->size() < 8)
        return 0;
    uint32_t time = 0;
    // Bytes 4 to 7 hold the time with the lowest byte first, so the loop starts at the highest: 10
    // 27 00 00 gives 0x2710, or 10000 ms. The cast keeps bytes above 0x7F from being
    // sign-extended.
    for (int i = 3; i >= 0; --i)
        time = (time << 8) | static_cast<uint8_t>((*bytes)[4 + i]);
    return time;
}

} // namespace

bool OpensRecording(const HourIndexRecord& record)
{
    return record.flagsA == 1 || record.flagsA == 3 || record.flagsA == 5 || record.flagsA == 7;
}

size_t FindCatalogueSlot(const HourRecords& records, size_t from, int t, bool skipEnds, bool firstMatch, bool byTime)
{
    const size_t count = records.size();
    // The 0 is not a valid index here, so callers must rule out an empty list themselves.
    if (count == 0)
        return 0;
    if (from >= count)
        return count - 1;
    // Slot 0 is also the answer when no place matches.
    size_t c = 0;
    bool passed = false;
    if (byTime) {
        // The search starts one past `from`; the record at `from` can still be chosen, as the one
        // before the first later record.
        for (size_t i = from + 1; i < count; ++i) {
            const HourIndexRecord& r = records[i];
            const bool considered = !skipEnds || passed ||
                                    ((r.flagsA & playback::kIndexRepeatedHour) == 0 && r.flagsA != kClosing &&
                                     r.flagsA != kEvent);
            // Set after `considered` is worked out, so the first record earlier than t is itself
            // still subject to skipEnds and only the ones after it are freed.
            if (r.time < t)
                passed = true;
            if (!considered)
                continue;
            if (t == r.time) {
                c = i;
                if (i + 1 < count && records[i + 1].time == t && records[i + 1].flagsA == kClosing)
                    c = i + 1;
                if (firstMatch)
                    break;
            }
            // With records at 100000 and 101000 and t = 100500, the second record stops the test
            // and the first is chosen. Without firstMatch the loop runs on and a later match
            // replaces this one.
            if (t >= records[i - 1].time && t < r.time) {
                c = i - 1;
                if (firstMatch)
                    break;
            }
        }
        return c;
    }
    // With an opening at 100000, an event at 100200 and a closing at 100500, t = 100300 passes the
    // event and returns the closing record. A record whose time equals t does not stop the search.
    for (size_t i = from + 1; i < count; ++i) {
        if (OpensRecording(records[i]) || t < records[i].time) {
            // The record that stopped the search: an opening record ends the
            // recording before it; a later closing record or event is taken
            // (a cut ends inside it and gets the span's end).
            return OpensRecording(records[i]) ? i - 1 : i;
        }
    }
    return count - 1; // the recording runs to the end of the hour file
}

std::optional<MergedCatalogue> MergeCatalogueRecords(const HourRecords& source, const HourRecords& target,
                                                     CatalogueSpan span, bool setTimes, bool append)
{
    if (source.empty())
        return std::nullopt;
    const size_t first = FindCatalogueSlot(source, 0, span.start, false, true, true);
    // The search for the end starts at `first`, and `last` may not fall below it because the two
    // bound the slice copied next.
    const size_t last = std::max(first, FindCatalogueSlot(source, first, span.end, false, false, false));
    const size_t ins = InsertionPoint(target, span.start, append);

    // `last` is the index of a record that belongs to the slice, hence the + 1 for the end
    // iterator.
    HourRecords copied(source.begin() + static_cast<std::ptrdiff_t>(first),
                       source.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const auto opening = std::find_if(copied.begin(), copied.end(), OpensRecording);
    if (opening == copied.end()) {
        // The span starts inside a recording whose opening record lies before
        // it: open it again with the type of that record.
        HourIndexRecord open{playback::kIndexFileStart, 0, playback::kKindNormal, 0};
        // Counts down from `first` to 0 inclusive; testing before the decrement keeps the unsigned
        // index from wrapping. If no opening record is found, the default above stays.
        for (size_t i = first + 1; i-- > 0;) {
            if (OpensRecording(source[i])) {
                open = source[i];
                break;
            }
        }
        // The record found lies before the span, so its own time would put the opening too early.
        open.time = span.start;
        copied.insert(copied.begin(), open);
    } else if (opening != copied.begin()) {
        copied.erase(copied.begin(), opening); // records of the recording before
    }
    const auto closing = std::find_if(copied.begin(), copied.end(),
                                      [](const HourIndexRecord& r) { return r.flagsA == kClosing; });
    if (closing == copied.end()) {
        // The new closing record keeps the last record's other fields, and without setTimes also
        // its time. It is a separate copy because push_back may move the vector's storage.
        HourIndexRecord close = copied.back();
        close.flagsA = kClosing;
        if (setTimes)
            close.time = span.end;
        copied.push_back(close);
    } else {
        copied.erase(closing + 1, copied.end()); // the next recording's records
    }

    // From here on the front is an opening record and the back a closing one, which is why the
    // span's start and end can be written straight to them.
    if (setTimes) {
        copied.front().time = span.start;
        if (copied.size() > 1 && copied[1].time < span.start && (copied[1].flagsA & 1) == 0)
            copied[1].time = span.start;
        copied.back().time = span.end;
        if (copied.size() > 1) {
            HourIndexRecord& before = copied[copied.size() - 2];
            if (before.time > span.end && (before.flagsA & 1) == 0)
                before.time = span.end;
        }
        // Events that fell outside the cut are brought to its edges.
        for (size_t i = 1; i + 1 < copied.size(); ++i)
            copied[i].time = std::clamp(copied[i].time, span.start, span.end);
    }

    MergedCatalogue merged;
    // Taken from the slice, since its place in the merged list depends on `ins`.
    merged.openingTime = copied.front().time;
    merged.records = target;
    merged.records.insert(merged.records.begin() + static_cast<std::ptrdiff_t>(ins), copied.begin(), copied.end());
    return merged;
}

std::optional<int> MergeCatalogue(const std::string& sourceCataloguePath, const std::string& targetCataloguePath,
                                  const std::string& spanRecordingPath, bool setTimes)
{
    const auto sourceBytes = ReadWhole(sourceCataloguePath);
    if (!sourceBytes)
        return std::nullopt;
    const HourRecords source = playback::ParseHourIndex(*sourceBytes);
    SlotTime start = 0, end = 0;
    if (!playback::ReadFileHeaderTimes(spanRecordingPath, &start, &end))
        return std::nullopt;
    // A cut keeps its original's header start; it begins at its first key
    // frame.
    if (setTimes)
        start = std::min<SlotTime>(start + FirstKeyFrameMs(spanRecordingPath), end);
    HourRecords target;
    auto& volumes = platform::Volumes::Instance();
    // A missing target counts as empty, but one that exists and can't be read stops the merge;
    // otherwise its records would be lost in the rewrite.
    if (volumes.FileExists(targetCataloguePath)) {
        const auto targetBytes = ReadWhole(targetCataloguePath);
        if (!targetBytes)
            return std::nullopt;
        target = playback::ParseHourIndex(*targetBytes);
    }
    // Always appends, so the records in the target stand in the order in which recordings are
    // merged.
    const auto merged = MergeCatalogueRecords(source, target, {HhmmssOf(start), HhmmssOf(end)}, setTimes, true);
    if (!merged)
        return std::nullopt;
    const auto host = volumes.ResolvePath(targetCataloguePath, platform::Access::Write);
    // The whole file is replaced in one step, so a failed write leaves the earlier target in
    // place.
    if (!host || !platform::WriteFileAtomically(*host, playback::EncodeHourIndex(merged->records)))
        return std::nullopt;
    return merged->openingTime;
}

} // namespace qarn::exporting
