#pragma once
// What the own-format copy page asks of the export engine: the bytes a span
// of a recording takes, and the span written as a recording of its own with
// its index file beside it.

#include "Viewer/export/ExportFile.h"
#include "Viewer/export/ExportResult.h"
#include "Viewer/playback/SlotTime.h"

#include <cstdint>
#include <string>

namespace qarn::exporting {

// The byte distance between the recording's index entries at `from` and at
// `to`; 0 when the recording cannot be opened or has no index.
int64_t GetByteSpan(const std::string& path, SlotTime from, SlotTime to);

// The span from the key frame at or before `from` to `to` as a partial
// recording at `stagedPath` (Windows form) and its index file ("inx" for
// the last three characters). 0 — also when the recording ends inside the
// span — or kFailed when nothing could be written (no file is left then).
ExportResult WritePartialCopy(const std::string& path, const std::string& stagedPath, SlotTime from, SlotTime to);

// The recording's key-frame index, rebuilt by walking its packets, written
// as 8-byte entries {offset, time}. 0, or kFailed.
ExportResult WriteScannedIndex(const std::string& path, ExportFile& out);

} // namespace qarn::exporting
