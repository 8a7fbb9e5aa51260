/*
 * Builds the table that maps drive letters to host folders and answers questions from it. Build
 * fills a map from the configured list, then adds C if it is missing, then the discovered mounts,
 * and a later step does not replace a letter already taken. The finished list is swapped in under
 * m_mutex. Queries copy what they need under that lock and touch the disk after letting it go, so
 * a Reload on another thread does not change a result already handed out.
 */
#include "Platform/Volumes.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Profile.h"
#include "Platform/Text.h"
#include "Platform/VolumePaths.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace qarn::platform {

using paths::Normal;
using text::Trim;

namespace {

// Reads "folder, type, burner", of which the last two may be left out. A missing folder or a bad
// type rejects the whole entry. Fields are split before quotes are removed, so a comma ends the
// folder even inside quotes.
std::optional<Drive> ParseDriveEntry(char letter, std::string_view entry, const fs::path& home)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // The <= keeps an empty last field: in "/m," the comma at 2 sets start to 3, which equals the
    // size, so one more pass adds "" and sets start to 4.
    while (start <= entry.size()) {
        size_t comma = entry.find(',', start);
        if (comma == std::string_view::npos) {
            comma = entry.size();
        }
        fields.emplace_back(Trim(entry.substr(start, comma - start)));
        start = comma + 1;
    }
    if (fields.empty() || fields[0].empty()) {
        return std::nullopt;
    }
    Drive drive;
    drive.letter = letter;
    std::string folder = fields[0];
    if (folder.size() >= 2 && folder[0] == '"' && folder.back() == '"') {
        folder = folder.substr(1, folder.size() - 2);
    }
    // Cutting one character keeps the slash: with HOME=/home/u, "~/d" becomes "/home/u/d". Other
    // relative folders are taken from `home`, not from HOME.
    if (folder.rfind("~/", 0) == 0) {
        const char* h = std::getenv("HOME");
        folder = std::string(h ? h : "") + folder.substr(1);
    }
    fs::path root(folder);
    if (root.is_relative()) {
        root = home / root;
    }
    drive.root = root.lexically_normal();
    // lexically_normal keeps a trailing slash, so "/mnt/x/" is cut to "/mnt/x" here, while "/"
    // stays. Build compares roots with ==, which tells the two spellings apart.
    if (drive.root.has_parent_path() && !drive.root.has_filename() && drive.root != drive.root.root_path()) {
        drive.root = drive.root.parent_path();
    }
    if (fields.size() > 1 && !fields[1].empty()) {
        char* end = nullptr;
        const long type = std::strtol(fields[1].c_str(), &end, 10);
        // The whole field must be a number from 2 to 6, so "3x" is refused.
        if (*end != '\0' || type < 2 || type > 6) {
            return std::nullopt;
        }
        drive.type = static_cast<DriveType>(type);
    }
    if (fields.size() > 2) {
        drive.burner = fields[2];
    }
    return drive;
}

// Takes "d", "D" or "D:" and gives 'D'. Limiting the result to A-Z keeps the shift in
// LogicalDrives between 0 and 25.
std::optional<char> LetterOf(std::string_view key)
{
    key = Trim(key);
    if (key.size() == 2 && key[1] == ':') {
        key.remove_suffix(1);
    }
    if (key.size() != 1) {
        return std::nullopt;
    }
    const char c = text::UpperAscii(key[0]);
    if (c < 'A' || c > 'Z') {
        return std::nullopt;
    }
    return c;
}

} // namespace

Volumes::Volumes(VolumeOptions options)
    : m_options(std::move(options))
{
    Build();
    std::error_code ec;
    const fs::path cwd = m_options.currentFolder ? *m_options.currentFolder : fs::current_path(ec);
    if (auto windows = ToWindowsPath(cwd)) {
        m_currentFolder = *windows;
    }
}

Volumes& Volumes::Instance()
{
    static Volumes instance;
    return instance;
}

// Only the drives are rebuilt, from the same options; m_currentFolder is not worked out again.
void Volumes::Reload()
{
    Build();
}

void Volumes::Build()
{
    const fs::path home = m_options.home.empty() ? QarnHome() : m_options.home;
    // An override in the options beats QARN_DRIVES, and either one replaces drives.ini. An empty
    // override in the options still counts as given, whereas an empty variable does not.
    std::optional<std::string> override = m_options.drivesOverride;
    if (!override && m_options.useEnvironment) {
        if (const char* env = std::getenv("QARN_DRIVES"); env && *env) {
            override = env;
        }
    }
    std::map<char, Drive> table;
    auto add = [&](std::string_view key, std::string_view entry) {
        const auto letter = LetterOf(key);
        if (!letter) {
            return;
        }
        if (auto drive = ParseDriveEntry(*letter, entry, home)) {
            // A later valid entry for the same letter replaces the earlier one; a rejected entry
            // leaves it in place.
            table[*letter] = std::move(*drive);
        }
    };
    if (override) {
        std::string_view rest = *override;
        // "D=/a;E=/b" is cut at each semicolon, and an item without '=' is skipped.
        while (!rest.empty()) {
            const size_t semi = rest.find(';');
            const std::string_view item = rest.substr(0, semi);
            const size_t eq = item.find('=');
            if (eq != std::string_view::npos) {
                add(item.substr(0, eq), item.substr(eq + 1));
            }
            if (semi == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(semi + 1);
        }
    } else if (const auto ini = ReadWholeFile(home / "drives.ini")) {
        for (const auto& [key, value] : profile::SectionFromText(*ini, "Drives")) {
            add(key, value);
        }
    }
    // C is present after every build. Its default folder is created here, and an error in doing so
    // is ignored.
    if (!table.count('C')) {
        Drive c;
        c.letter = 'C';
        c.root = Normal(home / "C");
        c.type = DriveType::Fixed;
        std::error_code ec;
        fs::create_directories(c.root, ec);
        table['C'] = c;
    }
    // Unless the options say otherwise, mounts are discovered only when no override was given.
    if (m_options.discover.value_or(!override.has_value())) {
        char next = 'D';
        for (const auto& m : DiscoverMounts(m_options.mountInfo, m_options.sysfs)) {
            const fs::path root = Normal(m.mountPoint);
            // A mount whose folder already has a letter does not get a second one.
            if (std::any_of(table.begin(), table.end(), [&](const auto& d) { return d.second.root == root; })) {
                continue;
            }
            // The search only moves up from D, so A and B are not handed out. With C, D and F
            // taken, two new mounts get E and G.
            while (next <= 'Z' && table.count(next)) {
                ++next;
            }
            if (next > 'Z') {
                break;
            }
            Drive d;
            d.letter = next;
            d.root = root;
            d.type = m.Type();
            d.discovered = true;
            if (d.type == DriveType::CdRom && m.source.rfind("/dev/", 0) == 0) {
                d.burner = m.source;
            }
            table[next] = std::move(d);
        }
    }
    std::vector<Drive> drives;
    // The map is ordered by letter, so the list is too.
    for (auto& [letter, drive] : table) {
        drives.push_back(std::move(drive));
    }
    std::lock_guard lock(m_mutex);
    m_drives = std::move(drives);
}

std::vector<Drive> Volumes::Drives() const
{
    std::lock_guard lock(m_mutex);
    return m_drives;
}

std::optional<Drive> Volumes::GetDrive(char letter) const
{
    letter = text::UpperAscii(letter);
    std::lock_guard lock(m_mutex);
    for (const auto& d : m_drives) {
        if (d.letter == letter) {
            return d;
        }
    }
    return std::nullopt;
}

uint32_t Volumes::LogicalDrives() const
{
    uint32_t mask = 0;
    // Bit 0 stands for A: drives C and D give 4 + 8 = 12.
    for (const auto& d : Drives()) {
        mask |= 1u << (d.letter - 'A');
    }
    return mask;
}

DriveType Volumes::GetDriveType(std::string_view rootPath) const
{
    // Accepts "D", "D:", "D:\" and "D:/"; an empty path means the drive of the current folder.
    // Longer paths give NoRootDir.
    std::string_view r = Trim(rootPath);
    char letter;
    if (r.empty()) {
        const std::string cur = CurrentFolder();
        letter = cur.empty() ? 0 : cur[0];
    } else {
        if (r.size() > 3 || (r.size() >= 2 && r[1] != ':') || (r.size() == 3 && r[2] != '\\' && r[2] != '/')) {
            return DriveType::NoRootDir;
        }
        letter = r[0];
    }
    const auto drive = GetDrive(letter);
    if (!drive) {
        return DriveType::NoRootDir;
    }
    std::error_code ec;
    // Removable and optical drives keep their type when the folder is missing, as it may be while
    // no medium is mounted.
    if (!fs::is_directory(drive->root, ec) && drive->type != DriveType::Removable && drive->type != DriveType::CdRom) {
        return DriveType::NoRootDir;
    }
    return drive->type;
}

std::optional<DiskSpace> Volumes::FreeSpace(std::string_view windowsPath) const
{
    const auto host = ResolvePath(windowsPath);
    std::error_code ec;
    if (!host || !fs::exists(*host, ec)) {
        return std::nullopt;
    }
    struct statvfs st { };
    if (::statvfs(host->c_str(), &st) != 0) {
        return std::nullopt;
    }
    // statvfs counts blocks in f_frsize units; f_bsize serves only when that is 0.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    DiskSpace space;
    space.freeBytesToCaller = static_cast<uint64_t>(st.f_bavail) * unit;
    space.totalBytes = static_cast<uint64_t>(st.f_blocks) * unit;
    space.totalFreeBytes = static_cast<uint64_t>(st.f_bfree) * unit;
    space.bytesPerSector = 512;
    // A unit of 4096 gives 8 sectors and a cluster of 4096 bytes. The minimum of 1 keeps the
    // cluster size from being 0 in the divisions below.
    space.sectorsPerCluster = static_cast<uint32_t>(std::max<uint64_t>(1, unit / 512));
    const uint64_t cluster = uint64_t { space.bytesPerSector } * space.sectorsPerCluster;
    space.freeClusters = space.freeBytesToCaller / cluster;
    space.totalClusters = space.totalBytes / cluster;
    return space;
}

} // namespace qarn::platform
