#pragma once
// The command line of qsfexport and its run: the channel's files of the day
// from the drive's archive, one export, the result and the files written.

#include "Viewer/export/ExportResult.h"
#include "Viewer/playback/SlotTime.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qsfexport {

struct Options {
    char drive = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int camera = 0; // counted from 1
    SlotTime from = 0;
    std::optional<SlotTime> to;
    int count = 0;
    qarn::exporting::ExportKind kind = qarn::exporting::ExportKind::PartialRecording;
    std::string out; // Windows folder
    std::optional<std::string> password;
};

extern const char* const kUsage;

// The options, or nothing with the reason in `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string* error);

// Runs the export; prints "0x%08X" and each final path on `out`, messages
// on `messages`. The process exit code.
int RunExport(const Options& options, std::ostream& out, std::ostream& messages);

} // namespace qsfexport
