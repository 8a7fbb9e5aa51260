// Files the archive opens by path: a day log (read line by line, each line
// as the view's sensor marks read it, and as the time line's sensor log)
// and a recording's header, written to drive C: first.

#include "Platform/Volumes.h"
#include "Viewer/playback/archive/RecordingHeader.h"
#include "Viewer/playback/archive/TextLog.h"
#include "Viewer/playback/archive/TimeLineCatalogue.h"
#include "Viewer/shell/view/SensorMarks.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

constexpr const char* kFolder = "C:\\fuzz";
constexpr const char* kLogPath = "C:\\fuzz\\20240105.LOG";
constexpr const char* kRecordingPath = "C:\\fuzz\\09000001.qsf";

bool Store(const char* windowsPath, std::string_view bytes)
{
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(windowsPath, qarn::platform::Access::Write);
    if (!host) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(host->parent_path(), ignored);
    // A plain write: each input replaces the last, and nothing needs to reach the disk.
    std::ofstream file(*host, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (Store(kLogPath, bytes)) {
        qarn::playback::CTextLog log;
        if (log.Open(kFolder, "20240105.LOG")) {
            log.SetScramble(1, nullptr);
            char line[260];
            while (log.ReadLine(line, sizeof line, 1)) {
                if (const auto event = qarn::view::ParseSensorLine(line)) {
                    qarn::view::MarkOf(*event, event->hour, event->repeatedHour, 360);
                }
            }
        }
        qarn::playback::TimeLineCatalogue timeLine;
        timeLine.LoadSensorLog(kLogPath);
    }
    if (Store(kRecordingPath, bytes)) {
        uint32_t start = 0;
        uint32_t end = 0;
        qarn::playback::ReadFileHeaderTimes(kRecordingPath, &start, &end);
        qarn::playback::IsUsableFile(kRecordingPath);
        qarn::playback::HasRepeatedHourFlag(kRecordingPath);
    }
    return 0;
}
