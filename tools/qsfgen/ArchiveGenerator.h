#pragma once
// Writes a whole planned archive into a drive folder: the recordings (on
// worker threads, one recording per job) and then the day's index files, log
// and point-of-sale files.

#include "tools/qsfgen/SamplePlan.h"

#include <string>

namespace qsfgen {

struct GeneratorReport {
    int recordings = 0;
    int dayIndexFiles = 0;
    int posFiles = 0;
};

// False with a reason when anything cannot be written; the drive folder
// then holds nothing of this run. `logKey` scrambles the day log.
bool GenerateArchive(const SamplePlan& plan, const std::string& logKey, int threads, GeneratorReport& report,
                     std::string& error);

} // namespace qsfgen
