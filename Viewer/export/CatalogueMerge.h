#pragma once
// The copy's hour files: for every recording a copy takes (whole or cut),
// its records of the recorder's hour file (Viewer/playback/archive/
// HourIndex.h: an opening record, its events, a closing record) are copied
// into the copy's own hour file, cut to the recording's span.

#include "Viewer/playback/archive/HourIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::exporting {

using HourRecords = std::vector<playback::HourIndexRecord>;

// Whether a record opens a recording (type 1, 3, 5 or 7).
bool OpensRecording(const playback::HourIndexRecord& record);

// The slot of time `t` (HHMMSS) in `records`, searching from `from`.
// byTime: the record whose time equals t (the closing record just after it
// when that has the same time), else the record before the first later one;
// with `firstMatch` the first such place, else the last. skipEnds leaves out
// repeated-hour openings, closings and events until a record earlier than t
// has been passed. Without byTime: the end of the recording that starts at
// `from` — the record before the next opening record, or the first record
// later than t (so a closing record past t is included).
size_t FindCatalogueSlot(const HourRecords& records, size_t from, int t, bool skipEnds, bool firstMatch, bool byTime);

struct CatalogueSpan {
    int start = 0; // HHMMSS
    int end = 0;   // HHMMSS
};

struct MergedCatalogue {
    HourRecords records; // the target's records with the recording's inserted
    int openingTime = 0; // HHMMSS of the recording's opening record in the copy
};

// Adds the records of the recording spanning `span` from `source` (the
// recorder's hour file) to `target`. `append` puts them after the target's
// records, otherwise they go where their start time falls. `setTimes` gives
// the opening record the span's start and the last one its end (a cut).
// nullopt when the source holds no records.
std::optional<MergedCatalogue> MergeCatalogueRecords(const HourRecords& source, const HourRecords& target,
                                                     CatalogueSpan span, bool setTimes, bool append);

// The file form: reads the source hour file and the staged target hour file
// (host paths; a missing target is empty), the span from the header of
// `spanRecordingPath` (a Windows path), merges and rewrites the target whole.
// Returns the opening record's time as HHMMSS, or nullopt when the source,
// the recording or the target could not be read or written (the target is
// then left as it was).
std::optional<int> MergeCatalogue(const std::string& sourceCataloguePath, const std::string& targetCataloguePath,
                                  const std::string& spanRecordingPath, bool setTimes);

} // namespace qarn::exporting
