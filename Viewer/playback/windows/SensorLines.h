#pragma once
// The sensor events of a day log as the sensor-event list reads them, and
// the rows it shows: one row per moment and mark, listing the sensors that
// fired then for the chosen camera.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::playback {

struct SensorLine {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool repeatedHour = false;   // the stamp carries "D"
    bool motionMark = false;     // a sensor number of 100 or more
    int sensor = 0;              // from 0, the mark's 100 taken off
    std::string cameras;         // the camera letters, "A" for camera 1
};

// A sensor-event line ("2024/01/05-10:20:30\t004\t(002)\t[AC:LOG_SENSOR_ON]");
// none for any other line, or one too short for its fields. The camera
// letters lie between the first "[" and the last ":" after it.
std::optional<SensorLine> ParseSensorLine(std::string_view line);

// Rows for camera `camera` (from 0) of a log's lines, in log order:
// "10:20:30    (Sensor  3 6)".
std::vector<std::string> SensorRows(const std::vector<std::string>& lines, int camera);

// The moment a row names, as the row text gives it; none for a text too
// short or not a time.
struct RowMoment {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool repeatedHour = false;
};
std::optional<RowMoment> MomentOfRow(std::string_view row);

} // namespace qarn::playback
