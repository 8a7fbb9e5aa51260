#pragma once
// The recorder's day index file: per channel and day a flat list of 8-byte
// records telling when each recording file starts and ends and where events
// happened. No header; little-endian; a reader stops at the first
// incomplete record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::playback {

// Flags A.
inline constexpr uint8_t kIndexFileStart = 0x01;
inline constexpr uint8_t kIndexProtected = 0x02;   // with a file start
inline constexpr uint8_t kIndexRepeatedHour = 0x04; // with a file start: the "d" form
inline constexpr uint8_t kIndexFileEnd = 0x40;
inline constexpr uint8_t kIndexEvent = 0x80;

// Flags B.
inline constexpr uint16_t kKindNormal = 0x01;
inline constexpr uint16_t kKindNotNormal = 0x04;
inline constexpr uint16_t kKindMotion = 0x10;
inline constexpr uint16_t kKindSensorA = 0x20;
inline constexpr uint16_t kKindSensorB = 0x40;
inline constexpr uint16_t kKindIgnored = 0x80;

struct HourIndexRecord {
    uint8_t flagsA = 0;
    uint8_t unused = 0;
    uint16_t flagsB = 0;
    int32_t time = 0;   // HHMMSS
};

inline constexpr size_t kHourIndexRecordSize = 8;
inline constexpr uint64_t kLargestHourIndexFile = 16ull << 20;

std::vector<HourIndexRecord> ParseHourIndex(std::string_view bytes);
std::string EncodeHourIndex(const std::vector<HourIndexRecord>& records);

} // namespace qarn::playback
