#pragma once
// The view's load of one day into the time line: the rows are reset, each
// channel's day index file (or file list) is loaded under the please-wait
// dialog with its progress, then the day's sensor log, and the time line is
// rebuilt.

#include "Viewer/playback/archive/ArchiveUi.h"
#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/windows/TimeLineView.h"

namespace qarn::playback {

void LoadDayIntoTimeLine(TimeLineView& view, const LoadedFiles& files, int cdOnly, ArchiveUi& ui);

} // namespace qarn::playback
