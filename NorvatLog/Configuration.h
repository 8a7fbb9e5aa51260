#pragma once

#include <log4cxx/logger.h>

#include <chrono>
#include <string>
#include <string_view>

namespace norvatlog {

// The text whose presence near the top of the configuration asks for a
// configuration that is re-read when the file changes.
inline constexpr std::string_view kWatchMarker = "__CONFIGURE_AND_WATCH__";

// Only this many bytes at the start of the file are searched for the marker.
inline constexpr size_t kMarkerScanBytes = 1023;

// How often a watched configuration is checked for changes.
inline constexpr std::chrono::milliseconds kWatchPeriod { 15000 };

// The configuration file of this process: its executable's path + ".log.config";
// empty when the executable's path cannot be read.
std::string ConfigurationPath();

// True when the first kMarkerScanBytes bytes of the file hold the marker.
bool WantsWatching(const std::string& path);

// The root logger, taken when the library loads.
const log4cxx::LoggerPtr& RootLogger();

} // namespace norvatlog
