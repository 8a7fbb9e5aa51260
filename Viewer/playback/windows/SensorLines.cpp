/*
 * Turns the sensor-event lines of a day log into list rows, and reads the time back out of a row.
 * SensorRows parses each line, keeps those naming the camera, and joins neighbouring lines that
 * SameRow matches into one RowText. MomentOfRow depends on the fixed columns RowText writes, so
 * the two must change together.
 */
#include "Viewer/playback/windows/SensorLines.h"

#include "Viewer/playback/archive/ArchiveText.h"

namespace qarn::playback {
namespace {

constexpr int kSensorEventCode = 4;
constexpr int kMotionOffset = 100;
// In "2024/01/05-10:20:30\t004\t(002)" the parenthesis is character 24, so the digits start at 25;
// a stamp with "D" puts them two further on.
constexpr size_t kSensorDigitsAt = 25;
constexpr size_t kSensorDigitsAtRepeated = 27;

// Sensor and camera letters are left out, so lines differing only in those share a row.
bool SameRow(const SensorLine& a, const SensorLine& b)
{
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.repeatedHour == b.repeatedHour
        && a.motionMark == b.motionMark;
}

std::string RowText(const SensorLine& moment, const std::string& sensors)
{
    return Printf("%02d:%02d:%02d%c%c  (Sensor %s)", moment.hour, moment.minute, moment.second,
        moment.repeatedHour ? 'D' : ' ', moment.motionMark ? 'M' : ' ', sensors.c_str());
}

} // namespace

std::optional<SensorLine> ParseSensorLine(std::string_view line)
{
    const size_t tab = line.find('\t');
    const std::string_view stamp = line.substr(0, tab);
    // Without the tab test, npos + 1 would wrap to 0 and the code would be read from the year.
    const bool sensorEvent = line.find("LOG_SENSOR_ON") != std::string_view::npos
        || (tab != std::string_view::npos && DigitsAt(line, tab + 1, 3) == kSensorEventCode);
    if (!sensorEvent)
        return std::nullopt;
    SensorLine result;
    // Only the stamp is searched, because camera letters later in the line may include "D".
    result.repeatedHour = stamp.find('D') != std::string_view::npos;
    const auto hour = DigitsAt(line, 11, 2);
    const auto minute = DigitsAt(line, 14, 2);
    const auto second = DigitsAt(line, 17, 2);
    const auto number = DigitsAt(line, result.repeatedHour ? kSensorDigitsAtRepeated : kSensorDigitsAt, 3);
    if (!hour || !minute || !second || !number)
        return std::nullopt;
    result.hour = *hour;
    result.minute = *minute;
    result.second = *second;
    // 102 gives the mark and sensor 2, which SensorRows shows as 3.
    result.motionMark = *number >= kMotionOffset;
    result.sensor = result.motionMark ? *number - kMotionOffset : *number;
    const size_t open = line.find('[');
    const size_t close = line.rfind(':');
    // A ":" before the "[" leaves no camera letters.
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        result.cameras = std::string(line.substr(open + 1, close - open - 1));
    return result;
}

std::vector<std::string> SensorRows(const std::vector<std::string>& lines, int camera)
{
    const char letter = static_cast<char>('A' + camera);
    std::vector<std::string> rows;
    std::optional<SensorLine> current;
    std::string sensors;
    for (const std::string& text : lines) {
        const auto line = ParseSensorLine(text);
        if (!line || line->cameras.find(letter) == std::string::npos)
            continue;
        // Only neighbours merge; a moment that returns after another one starts a new row.
        if (current && !SameRow(*current, *line)) {
            rows.push_back(RowText(*current, sensors));
            sensors.clear();
        }
        current = *line;
        sensors += Printf(" %d", line->sensor + 1);
    }
    // A row is written when the next one starts, so the last still waits here; with no matching
    // line there is none.
    if (current)
        rows.push_back(RowText(*current, sensors));
    return rows;
}

std::optional<RowMoment> MomentOfRow(std::string_view row)
{
    const auto hour = DigitsAt(row, 0, 2);
    const auto minute = DigitsAt(row, 3, 2);
    const auto second = DigitsAt(row, 6, 2);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    const bool repeated = row.size() > 8 && (row[8] == 'D' || row[8] == 'd');
    return RowMoment{*hour, *minute, *second, repeated};
}

} // namespace qarn::playback
