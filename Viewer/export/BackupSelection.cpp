/*
 * Finds one day's recordings on the local drives, groups them by camera and hour, and turns a
 * choice of both into pairs of source and destination paths. RefreshCameras has to run first: it
 * fills the day, the channel count and the file lists that the listing methods and BuildCopyList
 * read. Hours travel as slot numbers, which HourLines hands out beside its texts and BuildCopyList
 * compares with the slot read from each file name. The functions after the class methods keep no
 * state of their own.
 */
#include "Viewer/export/BackupSelection.h"

#include "Platform/Volumes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qarn::exporting {

namespace {

std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 unless both characters are digits. The length test comes first, so a short text is not
// read past its end.
int TwoDigits(const std::string& text, size_t at)
{
    if (text.size() < at + 2 || !IsDigit(text[at]) || !IsDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::string FileTitle(const std::string& path)
{
    // The folder is cut off before the dot is looked for, so a dot in a folder name does not
    // count: "D:\a.b\14300005d.qsf" gives "14300005d".
    const size_t slash = path.find_last_of('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The slot of a recording path: hour × 2, plus 1 for the "d" form.
int SlotOfRecording(const std::string& path)
{
    // Thirteen characters hold either "\14300005.qsf" or "14300005d.qsf", so the hour starts at
    // index 1 or 0, depending on the backslash. The first gives slot 14 × 2 = 28, the second 29.
    const std::string tail = Lower(path.size() > 13 ? path.substr(path.size() - 13) : path);
    const size_t d = tail.find("d.qsf");
    const bool repeated = d != std::string::npos && d > 0;
    const int hour = TwoDigits(tail, tail[0] == '\\' ? 1 : 0);
    return hour < 0 ? -1 : hour * 2 + (repeated ? 1 : 0);
}

std::string DayText(const BackupDay& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.year, day.month, day.day);
    return text;
}

// The first of a path pattern on drives C: to Y: that exists.
std::string FirstOnDrives(const platform::Volumes& volumes, const std::string& belowRoot)
{
    for (char letter = 'C'; letter <= 'Y'; ++letter) {
        const std::string path = std::string(1, letter) + ":" + belowRoot;
        if (volumes.FileExists(path))
            return path;
    }
    return {};
}

} // namespace

void BackupSelection::RefreshCameras(const platform::Volumes& volumes, const BackupDay& day, int channelCount,
                                     const std::string& rootFolder)
{
    m_day = day;
    // The clamp keeps the loops up to m_channels inside the 32-entry arrays.
    m_channels = std::clamp(channelCount, 0, kBackupCameras);
    for (auto& files : m_files)
        files.clear();
    // -1 marks a camera without recordings; the last loop replaces it just for cameras below the
    // channel count that have files.
    m_fileCount.fill(-1);
    const std::string dayText = DayText(day);
    for (char letter = 'c'; letter <= 'x'; ++letter) {
        const std::string drive = std::string(1, letter) + ":";
        const platform::DriveType type = volumes.GetDriveType(drive + "\\");
        if (type != platform::DriveType::Fixed && type != platform::DriveType::Removable)
            continue;
        const std::string folder = drive + "\\" + rootFolder + "\\" + dayText + "\\";
        for (const platform::FolderEntry& entry : volumes.ListFolder(folder + "*.qsf")) {
            if (entry.isFolder)
                continue;
            const std::string name = Lower(entry.name);
            // The length test guards begin() + 8. Eight leading digits also mean that the camera
            // number cannot come back as -1, so testing its upper bound is enough. "14300005.qsf"
            // belongs to camera 5, which is listed as "06 Camera".
            if (name.size() < 8 || !std::all_of(name.begin(), name.begin() + 8, IsDigit))
                continue;
            const int camera = TwoDigits(name, 6);
            if (camera < kBackupCameras)
                m_files[static_cast<size_t>(camera)].push_back(folder + entry.name);
        }
    }
    for (int camera = 0; camera < m_channels; ++camera) {
        if (!m_files[static_cast<size_t>(camera)].empty())
            m_fileCount[static_cast<size_t>(camera)] = static_cast<int>(m_files[static_cast<size_t>(camera)].size());
    }
}

std::vector<int> BackupSelection::ListedCameras() const
{
    std::vector<int> cameras;
    for (int camera = 0; camera < m_channels; ++camera) {
        if (m_fileCount[static_cast<size_t>(camera)] > 0)
            cameras.push_back(camera);
    }
    return cameras;
}

// Keeps the order of ListedCameras, so the index of a line also finds its camera number there.
std::vector<std::string> BackupSelection::CameraLines() const
{
    std::vector<std::string> lines;
    for (int camera : ListedCameras()) {
        char line[32];
        std::snprintf(line, sizeof line, "%02d Camera", camera + 1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> BackupSelection::HourLines(const std::vector<int>& cameras, int presentHour,
                                                    std::vector<int>& hourSlots)
{
    std::array<int, kBackupSlots> counts{};
    for (int camera : cameras) {
        if (camera < 0 || camera >= kBackupCameras)
            continue;
        for (const std::string& path : m_files[static_cast<size_t>(camera)]) {
            const std::string title = FileTitle(path);
            if (title.size() <= 1)
                continue;
            const bool repeated = title.find_first_of("dD", 1) != std::string::npos;
            const int hour = TwoDigits(title, 0);
            // Two digits can reach 99; the bound keeps the index within the 48 slots, the highest
            // being 23 × 2 + 1 = 47.
            if (hour >= 0 && hour < 24)
                ++counts[static_cast<size_t>(hour * 2 + (repeated ? 1 : 0))];
        }
    }
    // Zeroing both counts drops the hour from the lines; a value outside 0 to 23 drops nothing.
    if (presentHour >= 0 && presentHour < 24) {
        counts[static_cast<size_t>(presentHour * 2)] = 0;
        counts[static_cast<size_t>(presentHour * 2 + 1)] = 0;
    }
    std::vector<std::string> lines;
    hourSlots.clear();
    for (int slot = 0; slot < kBackupSlots; ++slot) {
        if (counts[static_cast<size_t>(slot)] <= 0)
            continue;
        char line[48]; // room for any int, so the compiler need not know the hours stay below 24
        const int hour = slot / 2;
        if (slot % 2 == 0)
            std::snprintf(line, sizeof line, "%02d:00   - %02d:59", hour, hour);
        else
            std::snprintf(line, sizeof line, "%02d:00%c - %02d:59%c", hour, 'D', hour, 'D');
        // Both lists grow together, so hourSlots[i] is the slot of lines[i].
        lines.push_back(line);
        hourSlots.push_back(slot);
    }
    return lines;
}

// Sources run by camera, then by slot in the order given, with each index file right after its
// recording. A camera or slot passed twice lists its files twice.
CopyList BackupSelection::BuildCopyList(const platform::Volumes& volumes, const std::vector<int>& cameras,
                                        const std::vector<int>& hourSlots, const std::string& destination) const
{
    CopyList list;
    std::vector<std::string> sources;
    char name[64];
    for (int camera : cameras) {
        if (camera < 0 || camera >= m_channels)
            continue;
        for (int slot : hourSlots) {
            for (const std::string& path : m_files[static_cast<size_t>(camera)]) {
                if (SlotOfRecording(path) != slot)
                    continue;
                sources.push_back(path);
                // Swaps the last three characters, so "14300005.qsf" looks for "14300005.inx" in
                // the same folder.
                const std::string index = path.substr(0, path.size() - 3) + "inx";
                if (volumes.FileExists(index))
                    sources.push_back(index);
            }
        }
        // The camera's log is added even when none of its recordings matched a slot. The camera
        // number in its name is 0-based, unlike in the camera lines.
        std::snprintf(name, sizeof name, "\\QarnTech\\Log\\%04d%02d%02d%02d.RSF", m_day.year, m_day.month, m_day.day,
                      camera);
        if (std::string log = FirstOnDrives(volumes, name); !log.empty())
            sources.push_back(log);
    }
    std::snprintf(name, sizeof name, "\\QarnTech\\Log\\%04d%02d%02d.Log", m_day.year, m_day.month, m_day.day);
    if (std::string log = FirstOnDrives(volumes, name); !log.empty())
        sources.push_back(log);
    for (const std::string& source : sources) {
        list.sources.push_back(source);
        list.destinations.push_back(BackupDestination(source, destination));
    }
    return list;
}

// Reads back the text HourLines wrote: "07:00D - 07:59D" gives 7 × 2 + 1 = 15, "09:00   - 09:59"
// gives 18.
int SlotOfHourLine(const std::string& line)
{
    const int hour = TwoDigits(line, 0);
    if (hour < 0)
        return -1;
    const bool repeated = line.find_first_of("dD", 1) != std::string::npos;
    return hour * 2 + (repeated ? 1 : 0);
}

std::string BackupDestination(const std::string& source, const std::string& destination)
{
    std::string root = destination;
    // What is appended below starts with a backslash, so one at the end of the root would be
    // doubled.
    if (!root.empty() && root.back() == '\\')
        root.pop_back();
    const std::string lower = Lower(source);
    const bool isLog = lower.size() > 4 &&
                       (lower.compare(lower.size() - 4, 4, ".log") == 0 || lower.compare(lower.size() - 4, 4, ".rsf") == 0);
    // The extension decides which folder is searched for. "D:\QarnTech\Qarn\20240105\14300005.qsf"
    // with "F:\backup\" becomes "F:\backup\qarntech\qarn\20240105\14300005.qsf".
    const size_t at = lower.find(isLog ? "\\qarntech\\log" : "\\qarntech\\qarn");
    if (at != std::string::npos)
        return root + lower.substr(at);
    // Anywhere else: the path below its drive root, so nothing lands on
    // the destination's own root by accident.
    const size_t below = lower.size() >= 2 && lower[1] == ':' ? 2 : 0;
    return root + (lower.compare(below, 1, "\\") == 0 ? "" : "\\") + lower.substr(below);
}

int64_t AllocatedSize(int64_t size, int64_t clusterSize)
{
    if (size < 0)
        return 0;
    if (clusterSize == 0)
        return 1;
    // An exact multiple gets one cluster more: with clusters of 4096, a size of 5000 gives 8192,
    // and so does 4096.
    return (size / clusterSize + 1) * clusterSize;
}

int64_t SelectedSize(const platform::Volumes& volumes, const std::vector<std::string>& sources, int64_t clusterSize)
{
    int64_t total = 0;
    for (const std::string& source : sources) {
        // The full path serves as the search pattern, so an existing file yields one entry; a
        // missing file or a folder adds nothing to the total.
        const auto entries = volumes.ListFolder(source);
        if (entries.size() == 1 && !entries.front().isFolder)
            total += AllocatedSize(static_cast<int64_t>(entries.front().size), clusterSize);
    }
    return total;
}

int ProgressStep(int64_t totalThousands)
{
    // Each limit belongs to the faster step: 100000 gives 10, 100001 gives 5.
    if (totalThousands <= 100000)
        return 10;
    if (totalThousands <= 300000)
        return 5;
    if (totalThousands <= 600000)
        return 2;
    return 1;
}

} // namespace qarn::exporting
