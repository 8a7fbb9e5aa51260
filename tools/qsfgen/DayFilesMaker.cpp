/*
 * Writes the files that accompany a day's recordings, all derived from the same plan so that their
 * times agree with each other. The index writer makes one file per camera, the log writer one file
 * for the day, and the point-of-sale writer one file per marked recording. Each gathers its
 * content in memory, hands it to WriteFile and stops at the first failure, leaving earlier files
 * in place. DayFolderOf and LogFolderOf decide the layout, and the recording jobs use DayFolderOf
 * too.
 */
#include "tools/qsfgen/DayFilesMaker.h"

#include "Platform/AtomicFile.h"
#include "Viewer/playback/archive/HourIndex.h"
#include "Viewer/playback/archive/TextLogWriter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qsfgen {
namespace {

using qarn::playback::HourIndexRecord;

constexpr int kLogRecordStart = 1;
constexpr int kLogSensor = 4;
// Point-of-sale transactions come a few seconds apart, so that a file holds
// more than a hundred of them and a short play shows several.
constexpr int kPosFirstTransactionAfter = 2;   // seconds after the recording starts
constexpr int kPosTransactionEvery = 5;        // seconds

std::string DateText(const GeneratorOptions& options, const char* format)
{
    // Room for the longest format used here, ten characters and the terminator. A format must take
    // exactly three ints, in the order year, month, day.
    char text[16];
    std::snprintf(text, sizeof text, format, options.year, options.month, options.day);
    return text;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string& error)
{
    std::error_code ignored;
    // The error is ignored because the write that follows decides the result.
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!qarn::platform::WriteFileAtomically(path, bytes)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

int32_t HhmmssNumber(int secondOfDay)
{
    // Puts the clock digits into one decimal number: second 47109 is 13:05:09 and becomes 130509.
    // Hours before 10 simply have fewer digits.
    return secondOfDay / 3600 * 10'000 + secondOfDay / 60 % 60 * 100 + secondOfDay % 60;
}

HourIndexRecord Record(uint8_t flagsA, uint16_t flagsB, int secondOfDay)
{
    return {flagsA, 0, flagsB, HhmmssNumber(secondOfDay)};
}

std::string CameraLetter(int channel)
{
    // Channels count from 0, so channel 0 is "A" and channel 3 is "D".
    return std::string(1, static_cast<char>('A' + channel));
}

} // namespace

std::filesystem::path DayFolderOf(const SamplePlan& plan, const std::filesystem::path& drive)
{
    return drive / "QarnTech" / "Qarn" / DateText(plan.options, "%04d%02d%02d");
}

std::filesystem::path LogFolderOf(const std::filesystem::path& drive)
{
    return drive / "QarnTech" / "log";
}

bool WriteDayIndexFiles(const SamplePlan& plan, const std::filesystem::path& drive, std::string& error)
{
    using namespace qarn::playback;
    for (const CameraPlan& camera : plan.cameras) {
        // A camera without recordings keeps this list empty and still gets its file.
        std::vector<HourIndexRecord> records;
        for (const RecordingPlan& recording : plan.recordings) {
            if (recording.channel != camera.channel) {
                continue;
            }
            const int start = recording.startSecond;
            uint8_t startFlags = kIndexFileStart;
            startFlags |= camera.protectedFiles ? kIndexProtected : 0;
            startFlags |= recording.repeatedHour ? kIndexRepeatedHour : 0;
            // Each record is paired with its offset in seconds from the recording's start, which
            // serves as the sort key.
            std::vector<std::pair<int, HourIndexRecord>> events;
            // A negative motionFrom means no motion. Otherwise two records are needed: one that
            // switches to motion, and one that switches back to normal at the end.
            if (recording.motionFrom >= 0) {
                events.emplace_back(recording.motionFrom, Record(kIndexEvent, kKindMotion, start + recording.motionFrom));
                events.emplace_back(recording.motionTo, Record(kIndexEvent, kKindNormal, start + recording.motionTo));
            }
            for (int at : recording.sensorAt) {
                events.emplace_back(at, Record(kIndexEvent, kKindSensorA, start + at));
            }
            // Motion and sensor events were added in separate groups and have to be merged by
            // time. Being stable, the sort keeps motion records ahead of a sensor record of the
            // same second.
            std::stable_sort(events.begin(), events.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // The start record goes in before the sorted events and the end record after them, so
            // each recording forms one closed group in the file.
            records.push_back(Record(startFlags, kKindNormal, start));
            for (const auto& event : events) {
                records.push_back(event.second);
            }
            // A recording that is not closed ends without an end record, as if it were still being
            // written.
            if (recording.closed) {
                records.push_back(Record(kIndexFileEnd, 0, start + recording.seconds));
            }
        }
        char name[32];
        // Day and two-digit zero-based channel, so channel 5 gives YYYYMMDD05.RSF.
        std::snprintf(name, sizeof name, "%s%02d.RSF", DateText(plan.options, "%04d%02d%02d").c_str(),
                      camera.channel);
        if (!WriteFile(LogFolderOf(drive) / name, EncodeHourIndex(records), error)) {
            return false;
        }
    }
    return true;
}

bool WriteDayLog(const SamplePlan& plan, const std::filesystem::path& drive, const std::string& key,
                 std::string& error)
{
    const std::string date = DateText(plan.options, "%04d/%02d/%02d");
    // Lines are kept with their second of the day, since they are produced recording by recording
    // and cameras overlap in time.
    std::vector<std::pair<int, std::string>> lines;
    for (const RecordingPlan& recording : plan.recordings) {
        const std::string repeatedMark = recording.repeatedHour ? " D" : "";
        const std::string letter = CameraLetter(recording.channel);
        auto stamp = [&](int secondOfDay) { return date + "-" + ClockText(secondOfDay) + repeatedMark; };
        char line[100];
        std::snprintf(line, sizeof line, "%s\t%03d\t[%s:LOG_RECORD_START]", stamp(recording.startSecond).c_str(),
                      kLogRecordStart, letter.c_str());
        lines.emplace_back(recording.startSecond, line);
        // sensorAt and sensorNumber run in parallel: every time needs a number at the same
        // position.
        for (size_t i = 0; i < recording.sensorAt.size(); ++i) {
            const int at = recording.startSecond + recording.sensorAt[i];
            std::snprintf(line, sizeof line, "%s\t%03d\t(%03d)\t[%s:LOG_SENSOR_ON]", stamp(at).c_str(), kLogSensor,
                          recording.sensorNumber[i], letter.c_str());
            lines.emplace_back(at, line);
        }
    }
    // Lines of the same second stay in plan order, so a recording's start line precedes a sensor
    // line at offset 0.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> text;
    for (auto& line : lines) {
        text.push_back(std::move(line.second));
    }
    const auto bytes = qarn::playback::BuildTextLog(text, key);
    if (!bytes) {
        error = "a log line is too long";
        return false;
    }
    return WriteFile(LogFolderOf(drive) / (DateText(plan.options, "%04d%02d%02d") + ".LOG"), *bytes, error);
}

bool WritePosFiles(const SamplePlan& plan, const std::filesystem::path& drive, std::string& error)
{
    const std::string date = DateText(plan.options, "%04d-%02d-%02d");
    // Runs on through all files of the day, so no receipt number occurs twice.
    int receipt = 1;
    for (const RecordingPlan& recording : plan.recordings) {
        if (!recording.withPointOfSale) {
            continue;
        }
        const int first = recording.startSecond + kPosFirstTransactionAfter;
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PosData>\n  <Name>Till "
            + std::to_string(recording.channel + 1) + "</Name>\n";
        // A recording of 3600 seconds gets transactions at 2, 7, 12 and so on up to 3597, which is
        // 720 of them. One of 2 seconds or less gets a file without any.
        for (int at = first; at < recording.startSecond + recording.seconds; at += kPosTransactionEvery) {
            char item[256];
            // Amount and milliseconds are computed from the receipt number, so the same plan gives
            // the same file. Receipt 45 has 3 + 5 = 8 and 315 % 100 = 15, a total of 8.15, and
            // 1665 % 1000 = 665 milliseconds.
            std::snprintf(item, sizeof item,
                          "  <TransactionItem><RawData>RECEIPT %04d  TOTAL %d.%02d</RawData>"
                          "<Time>%sT%s.%03d</Time><TimeZone>0</TimeZone><DaylightSavings>0</DaylightSavings>"
                          "</TransactionItem>\n",
                          receipt, 3 + receipt % 40, receipt * 7 % 100, date.c_str(), ClockText(at).c_str(),
                          receipt * 37 % 1000);
            xml += item;
            ++receipt;
        }
        xml += "</PosData>\n";
        // Named after the first transaction, 2 seconds later than the recording's start, and the
        // channel counted from 1 as in the till's name.
        const std::string name = "pos_" + Hhmmss(first) + "_" + std::to_string(recording.channel + 1) + ".xml";
        if (!WriteFile(DayFolderOf(plan, drive) / name, xml, error)) {
            return false;
        }
    }
    return true;
}

} // namespace qsfgen
