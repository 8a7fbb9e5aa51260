/*
 * Answers questions about drives by their letter: which ones to search, whether a root text names
 * a fixed drive, and whether a path lies on a given drive.
 */
#include "Viewer/shell/view/RecordingDrives.h"

#include <cctype>

namespace qarn::view {

std::vector<char> SearchedDrives(const qarn::platform::Volumes& volumes, bool searchAllDrives, char first, char last)
{
    using qarn::platform::DriveType;
    std::vector<char> letters;
    // Both ends are included, so 'c' to 'x' tests 22 letters; a first letter after the last gives
    // an empty list.
    for (char letter = first; letter <= last; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const DriveType type = volumes.GetDriveType(root);
        const bool take = searchAllDrives ? type == DriveType::CdRom
                                          : type != DriveType::CdRom && type != DriveType::NoRootDir;
        if (take) {
            letters.push_back(letter);
        }
    }
    return letters;
}

bool IsFixedDrive(const qarn::platform::Volumes& volumes, std::string_view root)
{
    std::string lower(root);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (char letter = 'c'; letter <= 'x'; ++letter) {
        const std::string candidate = std::string(1, letter) + ":\\";
        // The whole text has to match: "D:\" is found as "d:\", but "d:" alone is not. Comparing
        // first means only the matching letter's drive is queried.
        if (lower == candidate && volumes.GetDriveType(candidate) == qarn::platform::DriveType::Fixed) {
            return true;
        }
    }
    return false;
}

bool IsOnDrive(std::string_view path, std::string_view driveLetter)
{
    if (path.size() < 2 || path[1] != ':' || driveLetter.empty()) {
        return false;
    }
    // Accepts "d", "d:" or "d:\" as the drive; a longer text without the colon in second place,
    // such as "cd", is refused.
    if (driveLetter.size() > 1 && driveLetter[1] != ':') {
        return false;
    }
    return std::toupper(static_cast<unsigned char>(path[0])) == std::toupper(static_cast<unsigned char>(driveLetter[0]));
}

} // namespace qarn::view
