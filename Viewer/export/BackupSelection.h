#pragma once
// What the backup dialog lists and copies: the day's recordings of each
// camera on the fixed and removable drives, the hours the chosen cameras
// recorded (48 hourSlots: 2h for hour h, 2h + 1 for its repeated "d" form), and
// the copy list of the chosen cameras and hours with their index files,
// camera logs and the day log, each mapped to its place under the
// destination. Paths are in Windows form.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::exporting {

inline constexpr int kBackupCameras = 32;
inline constexpr int kBackupSlots = 48;

struct BackupDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct CopyList {
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
};

class BackupSelection {
public:
    // Reads the day's recordings from drives C: to X: (fixed or removable)
    // below `rootFolder` ("QarnTech\Qarn"); cameras below `channelCount`.
    void RefreshCameras(const platform::Volumes& volumes, const BackupDay& day, int channelCount,
                        const std::string& rootFolder);
    // "01 Camera" … for each camera with recordings, and the cameras (0-based).
    std::vector<std::string> CameraLines() const;
    std::vector<int> ListedCameras() const;
    int FileCount(int camera) const { return m_fileCount[static_cast<size_t>(camera)]; }

    // The hour lines of the chosen cameras (0-based): "09:00   - 09:59",
    // "07:00D - 07:59D"; with `presentHour` >= 0 (the day is today) that
    // hour is left out in both forms. `hourSlots` gets each line's slot.
    std::vector<std::string> HourLines(const std::vector<int>& cameras, int presentHour, std::vector<int>& hourSlots);

    // The copy list of the chosen cameras and hourSlots to `destination`.
    CopyList BuildCopyList(const platform::Volumes& volumes, const std::vector<int>& cameras,
                           const std::vector<int>& hourSlots, const std::string& destination) const;

    const BackupDay& Day() const { return m_day; }

private:
    BackupDay m_day;
    int m_channels = 0;
    std::array<std::vector<std::string>, kBackupCameras> m_files;
    std::array<int, kBackupCameras> m_fileCount{};
};

// The slot of an hour line: hour × 2, plus 1 for the "d" form; -1 when the
// text does not start with two digits.
int SlotOfHourLine(const std::string& line);

// Where a source goes below `destination` ("F:\backup\" or "E:\"): the
// lower-cased source from "\qarntech\log" on (logs) or "\qarntech\qarn" on
// (recordings), else its whole path below its drive root.
std::string BackupDestination(const std::string& source, const std::string& destination);

// Space a file takes on the destination: 0 when unreadable, 1 when the
// cluster size is 0, else (size / cluster + 1) × cluster.
int64_t AllocatedSize(int64_t size, int64_t clusterSize);
int64_t SelectedSize(const platform::Volumes& volumes, const std::vector<std::string>& sources, int64_t clusterSize);

// How far the copy progress bar moves each second for a copy of
// `totalThousands` × 1000 bytes: 10, 5, 2 or 1.
int ProgressStep(int64_t totalThousands);

} // namespace qarn::exporting

namespace qarn::exporting {

// Whether a copy of `totalBytes` fits a destination with `freeKb` free
// kilobytes: exactly as large is accepted.
inline bool FitsFreeSpace(int64_t totalBytes, int64_t freeKb)
{
    return totalBytes <= freeKb * 1024;
}

// The longest path the backup takes, in bytes: longer ones are refused,
// never cut.
inline constexpr size_t kMaxBackupPath = 259;

} // namespace qarn::exporting
