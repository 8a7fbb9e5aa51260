#pragma once
// Settings of the archive: the scrambling key of the recorder's day logs,
// and the recorder probe that decides whether recordings are looked for on
// CD-ROM drives only.

#include <filesystem>
#include <string>

namespace qarn::playback {

// The log key: the factory-default value "LogFileKey" (local machine,
// "Software\QarnTech\FactoryDefault"), else the built-in default. It must
// equal the recorder's for its logs to read.
inline constexpr const char* kFactoryDefaultKey = "Software\\QarnTech\\FactoryDefault";
inline constexpr const char* kLogFileKeyName = "LogFileKey";
inline constexpr const char* kDefaultLogFileKey = "Qarn-Log#7f3a9c1e/Recorder:Day*Index~2010";
std::string LogFileKey();

// The recorder probe: the user value "RecorderProbe" (current user,
// "Software\QarnTech\Qarn"). A text starting with "/" names a lock file
// that exists while the recorder runs; any other text names the recorder's
// process. Empty or missing: no recorder.
inline constexpr const char* kViewerSettingsKey = "Software\\QarnTech\\Qarn";
inline constexpr const char* kRecorderProbeName = "RecorderProbe";
bool IsRecorderRunning(const std::string& probe);

// Whether a process of that name runs, by the process table's entries (the
// kernel's is "/proc"): its short name, or the base name of its command
// line's first word (for names longer than the 15 characters of the former).
bool IsProcessRunning(const std::string& name, const std::filesystem::path& processTable);

// The view's CD-search flag at start-up: 0 while the recorder runs; else 1
// when the program itself runs from a CD-ROM drive (a viewer shipped on a
// backup disc), 0 otherwise.
int InitialCdSearchFlag();

} // namespace qarn::playback
