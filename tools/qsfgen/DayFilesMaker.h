#pragma once
// The day's other files of a generated archive: each camera's day index,
// the day log with the sensor events, and the point-of-sale files.

#include "tools/qsfgen/SamplePlan.h"

#include <filesystem>
#include <string>

namespace qsfgen {

bool WriteDayIndexFiles(const SamplePlan& plan, const std::filesystem::path& drive, std::string& error);
bool WriteDayLog(const SamplePlan& plan, const std::filesystem::path& drive, const std::string& key,
                 std::string& error);
bool WritePosFiles(const SamplePlan& plan, const std::filesystem::path& drive, std::string& error);

// drive/QarnTech/Qarn/YYYYMMDD and drive/QarnTech/log.
std::filesystem::path DayFolderOf(const SamplePlan& plan, const std::filesystem::path& drive);
std::filesystem::path LogFolderOf(const std::filesystem::path& drive);

} // namespace qsfgen
