/*
 * Builds the drive record by matching a drive table against a mount table. The overload without
 * arguments passes in the process's own tables; the other clears the letter table, then walks the
 * drives and files each one by its type. Only a fixed drive needs the mounts: MountOf finds the
 * one under its root, and that entry's USB flag decides whether the letter is kept.
 */
#include "Viewer/common/DriveList.h"

#include <algorithm>

using qarn::platform::DriveType;
using qarn::platform::MountEntry;

namespace {

// The mount that holds `folder`: the longest mount point that is the folder
// or one of its parents.
const MountEntry* MountOf(const std::filesystem::path& folder, const std::vector<MountEntry>& mounts)
{
    const std::string path = folder.lexically_normal().string();
    const MountEntry* best = nullptr;
    size_t bestLength = 0;
    for (const MountEntry& mount : mounts) {
        std::string point = std::filesystem::path(mount.mountPoint).lexically_normal().string();
        // Without its trailing slash, "/media/a/" equals the folder "/media/a"; the root "/" keeps
        // its only character.
        if (point.size() > 1 && point.back() == '/')
            point.pop_back();
        // A bare prefix is not enough: "/media/a" holds "/media/a/x" but not "/media/ab", so a
        // slash must follow the prefix.
        const bool holds = path == point
            || (path.compare(0, point.size(), point) == 0
                && (point == "/" || (path.size() > point.size() && path[point.size()] == '/')));
        // On equal length the later entry wins, since a later mount on the same point covers the
        // earlier one.
        if (holds && (best == nullptr || point.size() >= bestLength)) {
            best = &mount;
            bestLength = point.size();
        }
    }
    return best;
}

} // namespace

void CDriveList::AddToTable(char letter)
{
    // Slot 0 is the count, so the next letter goes to count + 1. After 26 letters that would be
    // 27, past the table's end, and the letter is dropped.
    const uint8_t position = static_cast<uint8_t>(m_driveTable[0] + 1);
    if (position > 26)
        return;
    m_driveTable[position] = static_cast<uint8_t>(letter);
    m_driveTable[0] = position;
}

void CDriveList::EnumerateUsbDrives()
{
    EnumerateUsbDrives(qarn::platform::Volumes::Instance(), qarn::platform::ReadMountInfo());
}

void CDriveList::EnumerateUsbDrives(const qarn::platform::Volumes& volumes, const std::vector<MountEntry>& mounts)
{
    std::fill(std::begin(m_driveTable), std::end(m_driveTable), uint8_t{0});
    for (const qarn::platform::Drive& drive : volumes.Drives()) {
        const std::string letter(1, drive.letter);
        const DriveType type = volumes.GetDriveType(letter + ":\\");
        switch (type) {
        case DriveType::Removable:
            AddToTable(drive.letter);
            break;
        case DriveType::Fixed: {
            // A USB disk reports itself as a fixed drive: ask for its bus.
            const MountEntry* mount = MountOf(drive.root, mounts);
            if (mount != nullptr && mount->usb) {
                AddToTable(drive.letter);
                m_strUsbLetter = letter;
                m_usbLetters.push_back(letter);
            }
            break;
        }
        case DriveType::Remote:
            AddToTable(drive.letter);
            break;
        case DriveType::CdRom:
            AddToTable(drive.letter);
            m_strCdLetter = letter;
            break;
        default:
            break;
        }
    }
}
