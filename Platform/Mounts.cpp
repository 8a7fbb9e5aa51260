/*
 * Reads the kernel's mount table and picks out the mounts worth showing as drives. Each line is
 * split into fields, unescaped and then classified by file system type, device number and the
 * device's sysfs entry. Discovery keeps network, optical, removable and USB mounts outside the
 * system folders, reduces them to one per device or share, and sorts them by mount point. Both
 * input paths are parameters, and no state is kept between calls.
 */
#include "Platform/Mounts.h"

#include "Platform/AtomicFile.h"
#include "Platform/Text.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace qarn::platform {

using text::SplitLines;
using text::Trim;

namespace {

// Decodes the octal escapes for characters that would break the field layout: "\040" gives 0*64 +
// 4*8 + 0 = 32, a space. The first digit stops at 3 so the value fits a byte (at most 255); other
// backslashes are copied unchanged.
std::string UnescapeMount(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The views point into `line`, so its text must outlive them. Splitting has to come before
// unescaping, or a space inside a mount point would cut it in two.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

bool IsNetworkFs(std::string_view type)
{
    static const char* const kTypes[]
        = { "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph", "glusterfs", "davfs", "sshfs",
              "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs2", "coda" };
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

// sysfs ends the value with a newline, hence the trim. An unreadable file counts as no.
bool ReadsOne(const fs::path& file)
{
    const auto content = ReadWholeFile(file);
    return content && Trim(*content) == "1";
}

void Classify(MountEntry& m, const fs::path& sysfs)
{
    m.network = IsNetworkFs(m.fsType);
    // Block major 11 is Linux's SCSI CD-ROM driver, which catches a disc mounted through another
    // device name.
    if (m.source.rfind("/dev/sr", 0) == 0 || m.major == 11) {
        m.optical = true;
    }
    // Major 0 marks mounts without a block device of their own, so sysfs has nothing to look up.
    if (m.major == 0) {
        return;
    }
    std::error_code ec;
    const fs::path link = sysfs / "dev" / "block" / (std::to_string(m.major) + ":" + std::to_string(m.minor));
    if (!fs::exists(link, ec)) {
        return;
    }
    // The entry, such as "8:17", is a link; its real path runs through the parent buses, which is
    // where "/usb" shows up.
    const fs::path device = fs::canonical(link, ec);
    if (ec) {
        return;
    }
    const std::string devicePath = device.generic_string();
    m.usb = devicePath.find("/usb") != std::string::npos;
    // The "removable" file belongs to the whole disk, so a partition such as sdb1 has to go up to
    // sdb.
    const fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
    m.removable = ReadsOne(disk / "removable");
    if (disk.filename().string().rfind("sr", 0) == 0) {
        m.optical = true;
    }
}

bool IsSystemMountPoint(const std::string& mp)
{
    if (mp == "/") {
        return true;
    }
    for (const char* prefix : { "/boot", "/proc", "/sys", "/dev", "/snap", "/efi" }) {
        const size_t n = std::char_traits<char>::length(prefix);
        // The prefix must end at a component boundary: "/dev/shm" matches, "/devices" does not.
        if (mp.compare(0, n, prefix) == 0 && (mp.size() == n || mp[n] == '/')) {
            return true;
        }
    }
    return false;
}

} // namespace

// The first matching flag wins, so an optical drive that is also removable is a CdRom. The usb
// flag is not consulted: a USB disk whose removable flag is off is Fixed, though DiscoverMounts
// still lists it.
DriveType MountEntry::Type() const
{
    if (network) {
        return DriveType::Remote;
    }
    if (optical) {
        return DriveType::CdRom;
    }
    if (removable) {
        return DriveType::Removable;
    }
    return DriveType::Fixed;
}

std::vector<MountEntry> ReadMountInfo(const fs::path& mountInfo, const fs::path& sysfs)
{
    std::vector<MountEntry> mounts;
    const auto content = ReadWholeFile(mountInfo);
    if (!content) {
        return mounts;
    }
    for (const std::string_view line : SplitLines(*content)) {
        const auto f = SplitFields(line);
        // Nine is the shortest usable line: six fixed fields, the "-", the type and the source.
        if (f.size() < 9) {
            continue;
        }
        // A varying number of optional fields, such as "shared:1", can stand before the "-", so
        // type and source are located from it. In "41 25 8:17 / /media/stick rw - vfat /dev/sdb1
        // rw" the dash is field 6, the type 7 and the source 8.
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-") {
            ++dash;
        }
        // Also covers a line with no dash, where `dash` has reached the field count.
        if (dash + 2 >= f.size()) {
            continue;
        }
        MountEntry m;
        const std::string_view dev = f[2];
        const size_t colon = dev.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        m.major = static_cast<unsigned>(std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
        m.minor = static_cast<unsigned>(std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
        m.root = UnescapeMount(f[3]);
        m.mountPoint = UnescapeMount(f[4]);
        m.fsType = UnescapeMount(f[dash + 1]);
        m.source = UnescapeMount(f[dash + 2]);
        Classify(m, sysfs);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

std::vector<MountEntry> DiscoverMounts(const fs::path& mountInfo, const fs::path& sysfs)
{
    std::vector<MountEntry> chosen;
    for (auto& m : ReadMountInfo(mountInfo, sysfs)) {
        // System mounts are dropped before the comparison below, so they cannot take the place of
        // a usable mount of the same device.
        if (!(m.network || m.optical || m.removable || m.usb) || IsSystemMountPoint(m.mountPoint)) {
            continue;
        }
        // One letter per device (or per share): the mount of its root first,
        // else the shorter mount point.
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const MountEntry& c) {
            // Major 0 numbers do not identify a share, so those mounts are matched by source and
            // type instead.
            return m.major != 0 ? (c.major == m.major && c.minor == m.minor)
                                : (c.major == 0 && c.source == m.source && c.fsType == m.fsType);
        });
        if (same == chosen.end()) {
            chosen.push_back(std::move(m));
            continue;
        }
        // A mount of "/" at "/media/stick" replaces one of "/data" at "/mnt". When both or neither
        // show the root, the shorter mount point wins, and on equal length the earlier one stays.
        const bool better = (m.root == "/" && same->root != "/")
            || ((m.root == "/") == (same->root == "/") && m.mountPoint.size() < same->mountPoint.size());
        if (better) {
            *same = std::move(m);
        }
    }
    // Makes the result independent of the order in which things were mounted.
    std::sort(chosen.begin(), chosen.end(),
        [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    return chosen;
}

} // namespace qarn::platform
