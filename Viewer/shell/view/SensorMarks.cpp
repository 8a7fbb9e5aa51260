/*
 * Turns the sensor entries of one day's logs into coloured marks on a time line one hour wide.
 * ReadSensorMarks goes through that day's log on each searched drive, ParseSensorLine picks out
 * the sensor-on lines, and MarkOf keeps those of the shown hour and gives them a position and
 * colour. Marks follow drive and line order, and equal ones are kept.
 */
#include "Viewer/shell/view/SensorMarks.h"

#include "Viewer/playback/archive/TextLog.h"
#include "Viewer/shell/view/RecordingDrives.h"
#include "Viewer/shell/view/ViewSettings.h"

#include <array>
#include <cstdio>
#include <string>

namespace qarn::view {
namespace {

constexpr int kSecondsPerHour = 3600;
constexpr size_t kLogLineCapacity = 260;

// atoi over a fixed field of the line.
int FieldNumber(std::string_view line, size_t at, size_t length)
{
    // substr throws when the start lies beyond the line, so the caller has to check the length
    // first.
    return LeadingDecimal(line.substr(at, length));
}

constexpr std::array<uint32_t, 32> kSensorColours{
    0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00, 0x000080FF, 0x00FF8000,
    0x008000FF, 0x0000FF80, 0x0080FF00, 0x00FF0080, 0x00000080, 0x00008000, 0x00800000, 0x00008080,
    0x00800080, 0x00808000, 0x004080FF, 0x00FF8040, 0x0080FF40, 0x004040FF, 0x0040FF40, 0x00FF4040,
    0x00C0C0C0, 0x00808080, 0x0080C0FF, 0x00FFC080, 0x00C0FF80, 0x00FF80C0, 0x0080FFFF, 0x00FFFFFF,
};

} // namespace

std::optional<SensorEvent> ParseSensorLine(std::string_view line)
{
    const size_t tab = line.find('\t');
    // Only the text before the first tab is searched for the 'D' of a repeated hour, or the whole
    // line when it has no tab. The sensor number then sits two columns further on.
    const bool repeated = line.substr(0, tab).find('D') != std::string_view::npos;
    const size_t sensorAt = repeated ? 27 : 25;
    // Needs 28 characters, or 30 with the repeated mark, which also covers every fixed field read
    // below.
    if (line.size() < sensorAt + 3) {
        return std::nullopt;
    }
    // Either the event name or the code 004 at column 20 is enough.
    const bool sensorOn = line.find("LOG_SENSOR_ON", 1) != std::string_view::npos || line.substr(20, 3) == "004";
    if (!sensorOn) {
        return std::nullopt;
    }
    SensorEvent event;
    event.hour = FieldNumber(line, 11, 2);
    event.minute = FieldNumber(line, 14, 2);
    event.second = FieldNumber(line, 17, 2);
    event.sensor = FieldNumber(line, sensorAt, 3);
    event.repeatedHour = repeated;
    return event;
}

uint32_t SensorColour(int sensor)
{
    // The remainder of a negative number is negative in C++, so 32 is added before the second one:
    // sensor 33 takes colour 1, and -1 takes colour 31.
    return kSensorColours[static_cast<size_t>(((sensor % 32) + 32) % 32)];
}

int SensorMarkX(int width, int secondOfHour)
{
    // Multiplied in 64 bits to avoid overflow, and before dividing to keep precision: width 720 at
    // second 1800 gives 360.
    return static_cast<int>(static_cast<int64_t>(width) * secondOfHour / kSecondsPerHour);
}

std::optional<SensorMark> MarkOf(const SensorEvent& event, int hour, bool repeatedHour, int width)
{
    const int secondOfHour = event.minute * 60 + event.second;
    // The two passes of a repeated hour share an hour number, so the flag must match too. A total
    // of 3600, as from 59:60, is refused because it would fall on the right edge.
    if (event.hour != hour || event.repeatedHour != repeatedHour || event.minute < 0 || event.second < 0
        || secondOfHour >= kSecondsPerHour) {
        return std::nullopt;
    }
    return SensorMark{SensorMarkX(width, secondOfHour), SensorColour(event.sensor)};
}

std::vector<SensorMark> ReadSensorMarks(const qarn::platform::Volumes& volumes, bool searchAllDrives, int year,
    int month, int day, int hour, bool repeatedHour, int width)
{
    char name[32];
    // Zero-padded, so 7 March 2024 reads 20240307.Log.
    std::snprintf(name, sizeof name, "%04d%02d%02d.Log", year, month, day);
    std::vector<SensorMark> marks;
    for (const char letter : SearchedDrives(volumes, searchAllDrives, 'c', 'x')) {
        const std::string folder = std::string(1, letter) + ":\\QarnTech\\log\\";
        qarn::playback::CTextLog log;
        // A drive whose log does not open is skipped and the search goes on.
        if (!log.Open(folder.c_str(), name)) {
            continue;
        }
        log.SetScramble(1, nullptr);
        char line[kLogLineCapacity];
        while (log.ReadLine(line, sizeof line, 1)) {
            const auto event = ParseSensorLine(line);
            if (!event) {
                continue;
            }
            if (const auto mark = MarkOf(*event, hour, repeatedHour, width)) {
                marks.push_back(*mark);
            }
        }
    }
    return marks;
}

} // namespace qarn::view
