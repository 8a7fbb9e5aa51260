#pragma once
// qsfexport --kind own: the own-format copy of the "Copy Video" page without
// the page — cameras of one span gathered over the drives, cut at its
// edges, the hour files rebuilt, staged and copied below a folder by the
// backup's copy worker.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qsfexport {

struct OwnCopyOptions {
    char drive = 0; // the archive's drive; only its day folders are gathered
    int year = 0, month = 0, day = 0;
    std::vector<int> cameras; // counted from 1
    int fromHour = 0, fromMinute = 0, toHour = 0, toMinute = 0;
    std::string out; // Windows folder or drive ("E:\")
    std::optional<std::string> password;
};

extern const char* const kOwnUsage;

// Whether the arguments ask for the own-format copy ("--kind own").
bool WantsOwnCopy(const std::vector<std::string>& args);
std::optional<OwnCopyOptions> ParseOwnCopyLine(const std::vector<std::string>& args, std::string* error);

// Runs the copy; prints "0x%08X" and then each file written; messages on
// `messages`. The process exit code (0 when everything was copied).
int RunOwnCopy(const OwnCopyOptions& options, std::ostream& out, std::ostream& messages);

} // namespace qsfexport
