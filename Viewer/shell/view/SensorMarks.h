#pragma once

// The day's sensor-on events of one hour as marks on the sensor bar: one
// vertical line per event at its second of the hour, in its sensor's colour.

#include "Platform/Volumes.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qarn::view {

struct SensorEvent {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int sensor = 0;
    // The event lies in the repeated hour of a daylight-saving fall-back day.
    bool repeatedHour = false;
};

// A log line that reports a sensor switching on; none for any other line,
// and for a line too short to hold the time and the sensor number.
std::optional<SensorEvent> ParseSensorLine(std::string_view line);

struct SensorMark {
    int x = 0;
    uint32_t colour = 0; // 0x00BBGGRR
};

// The colour of a sensor's marks, from a table of 32.
uint32_t SensorColour(int sensor);
// The x of a second of the hour (0..3599) on a bar `width` pixels wide.
int SensorMarkX(int width, int secondOfHour);
// The marks of the events in `hour` with the given repeated-hour flag.
std::optional<SensorMark> MarkOf(const SensorEvent& event, int hour, bool repeatedHour, int width);

// Reads the day's logs ("X:\QarnTech\log\YYYYMMDD.Log") on the searched
// drives c..x and gives the marks of that hour. A missing log gives none.
std::vector<SensorMark> ReadSensorMarks(const qarn::platform::Volumes& volumes, bool searchAllDrives, int year,
    int month, int day, int hour, bool repeatedHour, int width);

} // namespace qarn::view
