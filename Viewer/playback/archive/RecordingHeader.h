#pragma once
// What the archive reads of a recording's header: its start and end times,
// whether it is worth listing, and its repeated-hour flag.

#include <cstdint>
#include <string>

namespace qarn::playback {

inline constexpr uint32_t kFileHeaderTag = 0xFFFF0000u;
inline constexpr uint32_t kFilePropertyTag = 0xFFF10000u;
inline constexpr uint32_t kHeaderEndTag = 0xFFF60000u;

// The recorder pre-allocates files of exactly this size.
inline constexpr uint64_t kPreallocatedSize = 10'485'760;

// Start and end SlotTime of a recording; false when the file cannot be read
// or is no recording. A duration of 0 is taken from the sidecar index file,
// and stays 0 (end = start) without one.
bool ReadFileHeaderTimes(const std::string& path, uint32_t* start, uint32_t* end);

// Whether the file should be listed: point-of-sale files always, recordings
// of at least 2,048 bytes, and a pre-allocated file only once the recorder
// has written its first packet.
bool IsUsableFile(const std::string& path);

// The repeated-hour flag of the recording's file property.
bool HasRepeatedHourFlag(const std::string& path);

} // namespace qarn::playback
