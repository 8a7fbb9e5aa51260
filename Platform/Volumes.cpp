/*
 * Maps Windows-form paths to host paths and back through a table of drive letters, and builds that
 * table from configuration and the system's mounts. Build reads the configured entries, adds a
 * default C: and gives free letters to what DiscoverMounts picks. A Windows path first goes
 * through Parse, which folds it to a letter and components; ResolveParsed then picks the host path
 * from the drive's root or, below the program folder, from two layers. ToWindowsPath goes the
 * other way. m_mutex guards m_drives and m_currentFolder and is not recursive, so code that holds
 * it must not call Parse, GetDrive, Drives or CurrentFolder.
 */
#include "Platform/Volumes.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Profile.h"
#include "Platform/Text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace qarn::platform {

using text::EqualsNoCase;
using text::LessNoCase;
using text::SplitLines;
using text::Trim;
using text::UpperAscii;

// ---- Mount discovery ------------------------------------------------------------

namespace {

// Mount tables write blanks and other special bytes in octal, so "\040" becomes 0*64 + 4*8 + 0 =
// 32, a space. A backslash without three valid digits after it is kept as it stands.
std::string UnescapeMount(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            // The first digit stops at 3 so that the value fits a byte: "\377" is 255.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                // Three digits are skipped here and the backslash by the loop's own increment.
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Runs of spaces give no empty fields. The results are views into the line, so they last no longer
// than the text it came from.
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

// The comparison is exact and case-sensitive; a FUSE file system has to be listed with its "fuse."
// prefix to count as network.
bool IsNetworkFs(std::string_view type)
{
    static const char* const kTypes[]
        = { "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph", "glusterfs", "davfs", "sshfs",
              "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs2", "coda" };
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

// An unreadable file counts as "not one". Trim is needed because sysfs values end in a newline.
bool ReadsOne(const fs::path& file)
{
    const auto content = ReadWholeFile(file);
    return content && Trim(*content) == "1";
}

// Fills in the flags that Type and DiscoverMounts go by. The file system type and source are
// enough for network and part of optical; the rest comes from the device's sysfs folder, and those
// flags keep their defaults when that folder can't be found.
void Classify(MountEntry& m, const fs::path& sysfs)
{
    m.network = IsNetworkFs(m.fsType);
    // 11 is the Linux major number of SCSI CD-ROM devices, which catches a drive mounted under
    // another source name.
    if (m.source.rfind("/dev/sr", 0) == 0 || m.major == 11) {
        m.optical = true;
    }
    // Major 0 means that no block device is behind the mount, so sysfs has nothing to look up.
    if (m.major == 0) {
        return;
    }
    std::error_code ec;
    const fs::path link = sysfs / "dev" / "block" / (std::to_string(m.major) + ":" + std::to_string(m.minor));
    if (!fs::exists(link, ec)) {
        return;
    }
    // The entry in dev/block is a symbolic link. Its resolved path runs through the buses the
    // device hangs on, which is what the "/usb" search needs, and it gives parent_path the real
    // disk folder.
    const fs::path device = fs::canonical(link, ec);
    if (ec) {
        return;
    }
    const std::string devicePath = device.generic_string();
    m.usb = devicePath.find("/usb") != std::string::npos;
    // A partition has no "removable" file of its own; the flag is read from the disk, the folder
    // above it.
    const fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
    m.removable = ReadsOne(disk / "removable");
    if (disk.filename().string().rfind("sr", 0) == 0) {
        m.optical = true;
    }
}

// Mount points that never get a drive letter, even on removable media, such as a boot stick's
// "/boot".
bool IsSystemMountPoint(const std::string& mp)
{
    if (mp == "/") {
        return true;
    }
    for (const char* prefix : { "/boot", "/proc", "/sys", "/dev", "/snap", "/efi" }) {
        const size_t n = std::char_traits<char>::length(prefix);
        // The prefix has to end at a component border: "/boot" and "/boot/efi" match, "/bootstick"
        // does not.
        if (mp.compare(0, n, prefix) == 0 && (mp.size() == n || mp[n] == '/')) {
            return true;
        }
    }
    return false;
}

} // namespace

// The first flag that applies wins, so a CD-ROM that is also removable reports CdRom. The usb flag
// is not consulted: a USB hard disk whose removable flag is 0 gets a letter but is Fixed.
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

// Reads the mountinfo layout: device numbers in field 2, root in 3, mount point in 4, then options
// and a varying number of optional fields up to a lone "-", with type and source after it.
// Malformed lines are skipped, and an unreadable file gives an empty list.
std::vector<MountEntry> ReadMountInfo(const fs::path& mountInfo, const fs::path& sysfs)
{
    std::vector<MountEntry> mounts;
    const auto content = ReadWholeFile(mountInfo);
    if (!content) {
        return mounts;
    }
    for (const std::string_view line : SplitLines(*content)) {
        const auto f = SplitFields(line);
        // Six fixed fields, the dash, the type and the source make nine at the least.
        if (f.size() < 9) {
            continue;
        }
        // In "36 35 8:1 / /media/usb rw - vfat /dev/sdb1 rw" the dash is at 6, so the type is
        // field 7 and the source field 8. Each optional field moves them on by one.
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-") {
            ++dash;
        }
        if (dash + 2 >= f.size()) {
            continue;
        }
        MountEntry m;
        const std::string_view dev = f[2];
        const size_t colon = dev.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        // strtoul needs a terminated string, which a view into the line is not, hence the
        // temporary copies.
        m.major = static_cast<unsigned>(std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
        m.minor = static_cast<unsigned>(std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
        // Unescaping comes after the split: a blank in a mount point is still "\040" while the
        // fields are separated, so it can't break one in two.
        m.root = UnescapeMount(f[3]);
        m.mountPoint = UnescapeMount(f[4]);
        m.fsType = UnescapeMount(f[dash + 1]);
        m.source = UnescapeMount(f[dash + 2]);
        Classify(m, sysfs);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// Keeps the mounts worth a drive letter, one per device, in the order of their mount points. Build
// hands out letters in this order, so it decides which medium gets which letter.
std::vector<MountEntry> DiscoverMounts(const fs::path& mountInfo, const fs::path& sysfs)
{
    std::vector<MountEntry> chosen;
    for (auto& m : ReadMountInfo(mountInfo, sysfs)) {
        if (!(m.network || m.optical || m.removable || m.usb) || IsSystemMountPoint(m.mountPoint)) {
            continue;
        }
        // One letter per device (or per share): the mount of its root first,
        // else the shorter mount point.
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const MountEntry& c) {
            // Mounts with major 0 are told apart by source and type, since device numbers there
            // don't identify the share.
            return m.major != 0 ? (c.major == m.major && c.minor == m.minor)
                                : (c.major == 0 && c.source == m.source && c.fsType == m.fsType);
        });
        if (same == chosen.end()) {
            chosen.push_back(std::move(m));
            continue;
        }
        // Having the device's root outranks a short mount point; length counts when both or
        // neither of the two show the root.
        const bool better = (m.root == "/" && same->root != "/")
            || ((m.root == "/") == (same->root == "/") && m.mountPoint.size() < same->mountPoint.size());
        if (better) {
            *same = std::move(m);
        }
    }
    // Sorting makes the letters independent of the order in which things were mounted.
    std::sort(chosen.begin(), chosen.end(),
        [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    return chosen;
}

// ---- Wildcards ---------------------------------------------------------------------

namespace {

// Folds ASCII letters alone, without regard to locale; bytes of UTF-8 sequences pass unchanged.
char Up(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Matches the whole name. For "*ab" against "aab", the star first takes nothing, 'b' then fails on
// the second 'a', the star is widened to one character, and "ab" matches the rest.
bool Match(std::string_view p, std::string_view n)
{
    // Iterative '*' matching with backtracking to the last star.
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || Up(p[pi]) == Up(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            // Remembers the star and the name position where its text begins; the star starts out
            // matching nothing.
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and retries after it. Earlier stars need
            // no retry, because a later star can absorb whatever they would.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may be stars and nothing else.
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}

} // namespace

// Adds the Windows rules about extensions to Match: "*.*" finds "readme", because dropping ".*"
// leaves "*", and "*." finds it as well, because it has no dot.
bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    if (pattern == "*") {
        return true;
    }
    if (!pattern.empty() && pattern.back() == '.') {
        // "name." / "*." : names without an extension.
        if (name.find('.') != std::string_view::npos) {
            return false;
        }
        pattern.remove_suffix(1);
    }
    // A final ".*" also matches the end of the name: "readme.*" finds "readme".
    constexpr std::string_view kAnyExtension = ".*";
    // The size test keeps a bare ".*" from being cut to an empty pattern. When the shortened
    // pattern fails, the full one is still tried below: "a.*" finds "a" here and "a.txt" there.
    if (pattern.size() > kAnyExtension.size() && pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension
        && Match(pattern.substr(0, pattern.size() - kAnyExtension.size()), name)) {
        return true;
    }
    return Match(pattern, name);
}

// ---- Volumes ----------------------------------------------------------------------------

struct Volumes::Parsed {
    // Upper case once Parse has filled it, so it compares directly with Drive::letter.
    char letter = 0;
    // Neither empty nor "." or ".." once filled by Parse; no components at all means the root of
    // the drive.
    std::vector<std::string> parts;
};

namespace {

// Parses "folder[,type[,burner]]". An empty folder or a bad type rejects the whole entry, so the
// letter is not set from it. Commas are split before quotes are taken off, so a comma ends a field
// even between quotes.
std::optional<Drive> ParseDriveEntry(char letter, std::string_view entry, const fs::path& home)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // The "<=" lets a trailing comma, or an empty entry, yield one empty field.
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
    if (folder.rfind("~/", 0) == 0) {
        const char* h = std::getenv("HOME");
        // Drops the "~" but keeps its slash: "~/disk" becomes HOME followed by "/disk".
        folder = std::string(h ? h : "") + folder.substr(1);
    }
    fs::path root(folder);
    if (root.is_relative()) {
        root = home / root;
    }
    drive.root = root.lexically_normal();
    // "/srv/C/" ends in an empty file name; removing it lets roots be compared with the output of
    // Normal. "/" has to stay as it is.
    if (drive.root.has_parent_path() && !drive.root.has_filename() && drive.root != drive.root.root_path()) {
        drive.root = drive.root.parent_path();
    }
    if (fields.size() > 1 && !fields[1].empty()) {
        char* end = nullptr;
        const long type = std::strtol(fields[1].c_str(), &end, 10);
        // The whole field must be a number from 2 to 6. An empty field, as in
        // "/mnt/dvd,,/dev/sr0", skips this and leaves the type Fixed.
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

// Accepts "e", "E" and "E:" with blanks around them and gives the upper-case letter; other keys
// give nothing.
std::optional<char> LetterOf(std::string_view key)
{
    key = Trim(key);
    if (key.size() == 2 && key[1] == ':') {
        key.remove_suffix(1);
    }
    if (key.size() != 1) {
        return std::nullopt;
    }
    const char c = Up(key[0]);
    if (c < 'A' || c > 'Z') {
        return std::nullopt;
    }
    return c;
}

struct Resolution {
    fs::path path;
    bool exists = false;
};

// Of several names that differ in case, the smallest in byte order wins, "README" before "Readme",
// so the result does not hang on the order of the directory. A folder that can't be read gives no
// match.
std::optional<std::string> FindNoCase(const fs::path& folder, std::string_view name)
{
    std::error_code ec;
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) {
            best = candidate;
        }
    }
    return best;
}

// Walks down from the base one component at a time, the exact name before a match without case.
// With "data" on disk below the base, {"Data", "new.txt"} gives base/data/new.txt and exists =
// false. Components before `from` are left out, for a base that already stands for them.
Resolution ResolveUnder(const fs::path& base, const std::vector<std::string>& parts, size_t from)
{
    std::error_code ec;
    Resolution r { base, fs::is_directory(base, ec) };
    for (size_t i = from; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (r.exists) {
            const fs::path exact = r.path / part;
            // symlink_status doesn't follow the link, so a dangling one counts as found here and
            // keeps its name.
            if (fs::exists(fs::symlink_status(exact, ec))) {
                r.path = exact;
                continue;
            }
            if (auto match = FindNoCase(r.path, part)) {
                r.path /= *match;
                continue;
            }
            // From here on nothing is looked up; the remaining components are appended as given.
            r.exists = false;
        }
        r.path /= part;
    }
    if (r.exists) {
        // This check follows links, so a path that ends in a dangling link is reported as missing.
        r.exists = fs::exists(r.path, ec);
    }
    return r;
}

// Compares whole components, so "BinOld" does not begin with "Bin". An empty prefix matches
// everything.
bool StartsWithParts(const std::vector<std::string>& parts, const std::vector<std::string>& prefix)
{
    if (parts.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (!EqualsNoCase(parts[i], prefix[i])) {
            return false;
        }
    }
    return true;
}

// No components give "C:\" with its backslash, the form of a drive's root.
std::string JoinWindows(char letter, const std::vector<std::string>& parts)
{
    std::string out { letter, ':', '\\' };
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) {
            out += '\\';
        }
        out += parts[i];
    }
    return out;
}

// The components of `path` below `base` (both absolute, lexically normal).
std::optional<std::vector<std::string>> RelativeParts(const fs::path& path, const fs::path& base)
{
    // Comparing by component keeps "/media/usb2" from counting as below "/media/usb". Case matters
    // here, as these are host paths. The base itself gives an empty list, a path outside it
    // nullopt.
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b) {
        if (b->empty()) {
            continue; // trailing separator
        }
        if (p == path.end() || *p != *b) {
            return std::nullopt;
        }
        ++p;
    }
    std::vector<std::string> rest;
    for (; p != path.end(); ++p) {
        if (!p->empty()) {
            rest.push_back(p->string());
        }
    }
    return rest;
}

// Purely lexical apart from the process's current folder, which completes a relative path; nothing
// has to exist on disk.
fs::path Normal(const fs::path& p)
{
    fs::path n = fs::absolute(p).lexically_normal();
    if (!n.has_filename() && n != n.root_path()) {
        n = n.parent_path();
    }
    return n;
}

// Links are followed in the part of the path that exists and the rest is appended, so a file yet
// to be made can be mapped too.
fs::path Canonical(const fs::path& p)
{
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? Normal(p) : Normal(c);
}

} // namespace

// The table has to be built first, because ToWindowsPath needs the drives. If no drive holds the
// host folder, m_currentFolder stays empty and CurrentFolder falls back to the program folder.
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
    // The object is never deleted, so it can still be used while other static objects are
    // destroyed at exit.
    static Volumes* instance = new Volumes();
    return *instance;
}

void Volumes::Reload()
{
    Build();
}

// Builds a complete new table in local variables and swaps it in at the end. Sources in order: the
// override from the options, QARN_DRIVES when the environment may be used, then drives.ini.
void Volumes::Build()
{
    const fs::path home = m_options.home.empty() ? QarnHome() : m_options.home;
    std::optional<std::string> override = m_options.drivesOverride;
    if (!override && m_options.useEnvironment) {
        if (const char* env = std::getenv("QARN_DRIVES"); env && *env) {
            override = env;
        }
    }
    std::map<char, Drive> table;
    // A bad key or entry is skipped without a word. When a letter comes twice, the later valid
    // entry replaces the earlier one.
    auto add = [&](std::string_view key, std::string_view entry) {
        const auto letter = LetterOf(key);
        if (!letter) {
            return;
        }
        if (auto drive = ParseDriveEntry(*letter, entry, home)) {
            table[*letter] = std::move(*drive);
        }
    };
    if (override) {
        std::string_view rest = *override;
        while (!rest.empty()) {
            const size_t semi = rest.find(';');
            const std::string_view item = rest.substr(0, semi);
            // Splits at the first '=', so a folder name may contain others.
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
    // The table has a C: whatever the configuration says. If its folder can't be created the entry
    // stays, and GetDriveType then reports NoRootDir.
    if (!table.count('C')) {
        Drive c;
        c.letter = 'C';
        c.root = Normal(home / "C");
        c.type = DriveType::Fixed;
        std::error_code ec;
        fs::create_directories(c.root, ec);
        table['C'] = c;
    }
    if (m_options.discover.value_or(!override.has_value())) {
        char next = 'D';
        for (const auto& m : DiscoverMounts(m_options.mountInfo, m_options.sysfs)) {
            const fs::path root = Normal(m.mountPoint);
            // A mount point that already is the root of a drive gets no second letter.
            if (std::any_of(table.begin(), table.end(), [&](const auto& d) { return d.second.root == root; })) {
                continue;
            }
            // With C and E configured, two mounts get D and F. Letters are not reserved, so after
            // a Reload a medium may have moved to another one.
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
    // The map is ordered by its keys, which leaves m_drives sorted by letter.
    std::vector<Drive> drives;
    for (auto& [letter, drive] : table) {
        drives.push_back(std::move(drive));
    }
    // The lock is taken after the file system work, so readers don't wait for it and see either
    // the old table or the new one.
    std::lock_guard lock(m_mutex);
    m_drives = std::move(drives);
}

std::vector<Drive> Volumes::Drives() const
{
    std::lock_guard lock(m_mutex);
    return m_drives;
}

// Returns a copy, which stays valid when Reload replaces the table.
std::optional<Drive> Volumes::GetDrive(char letter) const
{
    letter = Up(letter);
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
    for (const auto& d : Drives()) {
        // Letters are 'A' to 'Z', so the shift is 0 to 25; C and E give 4 + 16 = 20.
        mask |= 1u << (d.letter - 'A');
    }
    return mask;
}

std::string Volumes::CurrentFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_currentFolder.empty() ? ProgramWindowsFolder() : m_currentFolder;
}

// Stores the folded path with the caller's spelling, not that on disk. On failure the current
// folder is unchanged.
bool Volumes::SetCurrentFolder(std::string_view windowsPath)
{
    const auto parsed = Parse(windowsPath);
    if (!parsed) {
        return false;
    }
    const auto host = ResolveParsed(*parsed, Access::Read);
    std::error_code ec;
    if (!host || !fs::is_directory(*host, ec)) {
        return false;
    }
    // "E:" has no components when the current folder is on another drive, which makes this "E:\";
    // when it is already on E: the folder stays the same.
    const std::string folder = JoinWindows(parsed->letter, parsed->parts);
    // Locked this late because Parse and ResolveParsed take the same mutex themselves; locking
    // earlier would deadlock.
    std::lock_guard lock(m_mutex);
    m_currentFolder = folder;
    return true;
}

// Gives the absolute, folded form of a path without touching the disk. With "C:\Data\In" as
// current folder, "..\Out" starts from {Data, In}, loses In and ends as {Data, Out}.
std::optional<Volumes::Parsed> Volumes::Parse(std::string_view path) const
{
    std::string s(path);
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.empty() || s.rfind("\\\\", 0) == 0) {
        return std::nullopt; // empty, UNC or device path
    }
    Parsed out;
    std::string_view rest = s;
    // The current folder in parsed form; called just for paths that may depend on it, since it
    // copies the string under the lock.
    const auto current = [&]() -> std::optional<Parsed> {
        const std::string cur = CurrentFolder();
        if (cur.size() < 2 || cur[1] != ':') {
            return std::nullopt;
        }
        Parsed p;
        p.letter = Up(cur[0]);
        std::string_view r = std::string_view(cur).substr(2);
        size_t start = 0;
        while (start <= r.size()) {
            size_t end = r.find('\\', start);
            if (end == std::string_view::npos) {
                end = r.size();
            }
            if (end > start) {
                p.parts.emplace_back(r.substr(start, end - start));
            }
            start = end + 1;
        }
        return p;
    };
    if (s.size() >= 2 && s[1] == ':') {
        const char letter = Up(s[0]);
        if (letter < 'A' || letter > 'Z') {
            return std::nullopt;
        }
        out.letter = letter;
        rest.remove_prefix(2);
        // On a drive other than the current one, "E:name" starts at the root: no folder is
        // remembered per drive.
        if (rest.empty() || rest[0] != '\\') {
            // "X:name": relative to the current folder when it is on X:.
            if (auto cur = current(); cur && cur->letter == letter) {
                out.parts = cur->parts;
            }
        }
    } else {
        auto cur = current();
        if (!cur) {
            return std::nullopt;
        }
        out.letter = cur->letter;
        // rest can't be empty here, since an empty input has already returned.
        if (rest[0] != '\\') {
            out.parts = cur->parts;
        }
    }
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            // ".." at the root is dropped, so a path can't climb above its drive by its
            // components.
            if (!out.parts.empty()) {
                out.parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            out.parts.emplace_back(part);
        }
        start = end + 1;
    }
    return out;
}

// Outside the program folder this is a plain lookup, the same for both kinds of access. Inside it,
// the drive's folder is the writable layer over the shipped one: reading takes the first that has
// the path, while writing ends in the writable layer and may create folders and copy a file there.
std::optional<fs::path> Volumes::ResolveParsed(const Parsed& parsed, Access access) const
{
    const auto drive = GetDrive(parsed.letter);
    const auto program = Parse(ProgramWindowsFolder());
    const bool inProgram = program && program->letter == parsed.letter && StartsWithParts(parsed.parts, program->parts);
    if (!inProgram) {
        if (!drive) {
            return std::nullopt;
        }
        return ResolveUnder(drive->root, parsed.parts, 0).path;
    }
    const fs::path real = ProgramFolder();
    // ProgramFolder() stands for all of the program folder's components, so they are skipped. For
    // "C:\QarnTech\Bin\app.ini" and a program folder of "C:\QarnTech\Bin", skip is 2 and "app.ini"
    // is looked up directly below it.
    const size_t skip = program->parts.size();
    const Resolution shipped = ResolveUnder(real, parsed.parts, skip);
    if (!drive) {
        // Without a drive there is no writable layer: reading still works, writing is refused.
        return access == Access::Read ? std::optional<fs::path>(shipped.path) : std::nullopt;
    }
    const Resolution writable = ResolveUnder(drive->root, parsed.parts, 0);
    if (access == Access::Read) {
        // When neither layer has the path, the writable location is the answer.
        if (writable.exists || !shipped.exists) {
            return writable.path;
        }
        return shipped.path;
    }
    if (writable.exists) {
        return writable.path;
    }
    // Writing: make the writable layer's folders when the folder exists in
    // either layer, and copy up a file that only ships, under its shipped
    // names.
    fs::path target = writable.path;
    if (shipped.exists) {
        std::vector<std::string> names = parsed.parts;
        auto component = shipped.path.end();
        // Takes the spelling on disk from the end of the shipped path backwards: "APP.INI" becomes
        // "app.ini", and the loop stops before the program folder's own components. Otherwise the
        // copy could differ in case from the file it covers.
        for (size_t i = names.size(); i > skip; --i) {
            names[i - 1] = (--component)->string();
        }
        target = ResolveUnder(drive->root, names, 0).path;
    }
    std::error_code ec;
    // The test for empty keeps the end iterator from stepping before the beginning.
    std::vector<std::string> parentParts(parsed.parts.begin(), parsed.parts.end() - (parsed.parts.empty() ? 0 : 1));
    // A parent unknown to both layers is not created, so writing to "new\x.txt" without a folder
    // "new" fails at the caller's open, as for any missing folder.
    const bool parentKnown = parentParts.size() <= skip || ResolveUnder(real, parentParts, skip).exists
        || ResolveUnder(drive->root, parentParts, 0).exists;
    if (parentKnown && parsed.parts.size() > skip) {
        fs::create_directories(target.parent_path(), ec);
    }
    // Folders are not copied up, just their path is returned.
    if (shipped.exists && fs::is_regular_file(shipped.path, ec)) {
        const auto content = ReadWholeFile(shipped.path);
        if (content) {
            UpdateFile(target, [&](const std::optional<std::string>& current) {
                // A file that has appeared at the target in the meantime is kept, not overwritten
                // with the shipped content.
                return current ? FileEdit::Keep() : FileEdit::Replace(*content);
            });
        }
    }
    return target;
}

std::optional<fs::path> Volumes::ResolvePath(std::string_view windowsPath, Access access) const
{
    const auto parsed = Parse(windowsPath);
    if (!parsed) {
        return std::nullopt;
    }
    // With Access::Write this can change the disk although the method is const.
    return ResolveParsed(*parsed, access);
}

bool Volumes::FileExists(std::string_view windowsPath) const
{
    const auto host = ResolvePath(windowsPath);
    std::error_code ec;
    // Whatever exists and is not a folder counts as a file, device nodes included.
    return host && fs::exists(*host, ec) && !fs::is_directory(*host, ec);
}

bool Volumes::FolderExists(std::string_view windowsPath) const
{
    const auto host = ResolvePath(windowsPath);
    std::error_code ec;
    return host && fs::is_directory(*host, ec);
}

DriveType Volumes::GetDriveType(std::string_view rootPath) const
{
    std::string_view r = Trim(rootPath);
    char letter;
    if (r.empty()) {
        const std::string cur = CurrentFolder();
        letter = cur.empty() ? 0 : cur[0];
    } else {
        // Up to three characters in the form "X", "X:" or "X:\" pass; "C:x" and "C:\dir" do not.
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
    // Removable and CD-ROM drives keep their type without a folder, as a drive with no medium in
    // it is still a drive.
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
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    DiskSpace space;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes.
    space.freeBytesToCaller = static_cast<uint64_t>(st.f_bavail) * unit;
    space.totalBytes = static_cast<uint64_t>(st.f_blocks) * unit;
    space.totalFreeBytes = static_cast<uint64_t>(st.f_bfree) * unit;
    space.bytesPerSector = 512;
    // A unit of 4096 gives 8 sectors per cluster. The minimum of 1 keeps the cluster size from
    // being 0 in the divisions below.
    space.sectorsPerCluster = static_cast<uint32_t>(std::max<uint64_t>(1, unit / 512));
    const uint64_t cluster = uint64_t { space.bytesPerSector } * space.sectorsPerCluster;
    space.freeClusters = space.freeBytesToCaller / cluster;
    space.totalClusters = space.totalBytes / cluster;
    return space;
}

// The last component is the pattern and the rest is the folder. Inside the program folder both
// layers are listed as one, keyed by upper-cased name.
std::vector<FolderEntry> Volumes::ListFolder(std::string_view windowsPattern) const
{
    std::vector<FolderEntry> entries;
    auto parsed = Parse(windowsPattern);
    if (!parsed || parsed->parts.empty()) {
        return entries;
    }
    std::string raw(windowsPattern);
    // Checked on the raw text because Parse drops a trailing separator and would leave "folder" as
    // the pattern.
    if (!raw.empty() && (raw.back() == '\\' || raw.back() == '/')) {
        return entries; // "X:\folder\" names no pattern
    }
    const std::string pattern = parsed->parts.back();
    parsed->parts.pop_back();

    std::vector<fs::path> layers;
    const auto drive = GetDrive(parsed->letter);
    const auto program = Parse(ProgramWindowsFolder());
    const bool inProgram
        = program && program->letter == parsed->letter && StartsWithParts(parsed->parts, program->parts);
    // The order of the layers matters: the first to bring a name keeps it.
    if (drive) {
        layers.push_back(ResolveUnder(drive->root, parsed->parts, 0).path);
    }
    if (inProgram) {
        layers.push_back(ResolveUnder(ProgramFolder(), parsed->parts, program->parts.size()).path);
    }
    std::error_code ec;
    std::map<std::string, FolderEntry> byUpper;
    for (const auto& folder : layers) {
        if (!fs::is_directory(folder, ec)) {
            continue;
        }
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name == "." || name == ".." || IsAtomicFileHelper(name) || !MatchesWildcard(pattern, name)) {
                continue;
            }
            std::string key = UpperAscii(name);
            if (byUpper.count(key)) {
                continue; // the writable layer wins
            }
            FolderEntry e;
            e.name = name;
            struct stat st { };
            // stat follows links, so a link to a folder is listed as a folder. When it fails, as
            // on a dangling link, the name is still listed, as a file of size 0.
            if (::stat(it->path().c_str(), &st) == 0) {
                e.isFolder = S_ISDIR(st.st_mode);
                e.size = e.isFolder ? 0 : static_cast<uint64_t>(st.st_size);
                e.modified = st.st_mtime;
            }
            byUpper.emplace(std::move(key), std::move(e));
        }
    }
    // The program folder shows in its parent's listing even before its
    // writable layer exists.
    if (program && !program->parts.empty() && program->letter == parsed->letter
        && parsed->parts.size() + 1 == program->parts.size() && StartsWithParts(program->parts, parsed->parts)) {
        const std::string& name = program->parts.back();
        std::string key = UpperAscii(name);
        // Needed for listings such as "C:\QarnTech\*" when the drive has no "Bin" yet; size and
        // time stay 0.
        if (!byUpper.count(key) && MatchesWildcard(pattern, name) && fs::is_directory(ProgramFolder(), ec)) {
            FolderEntry e;
            e.name = name;
            e.isFolder = true;
            byUpper.emplace(std::move(key), std::move(e));
        }
    }
    for (auto& [key, e] : byUpper) {
        entries.push_back(std::move(e)); // std::map keeps the upper-cased byte order
    }
    return entries;
}

std::optional<std::string> Volumes::ToWindowsPath(const fs::path& hostPath) const
{
    if (hostPath.empty()) {
        return std::nullopt;
    }
    const auto program = Parse(ProgramWindowsFolder());
    const auto drives = Drives();
    // The first pass compares paths as written, the second with links followed. A path that fits a
    // drive as written thus keeps its own names, and one reached through a link is still found.
    for (int pass = 0; pass < 2; ++pass) {
        const auto form = [&](const fs::path& p) { return pass == 0 ? Normal(p) : Canonical(p); };
        const fs::path host = form(hostPath);
        if (program) {
            // Tested before the drives, so the program folder keeps its Windows name even when a
            // drive's root contains it.
            if (auto rel = RelativeParts(host, form(ProgramFolder()))) {
                auto parts = program->parts;
                parts.insert(parts.end(), rel->begin(), rel->end());
                return JoinWindows(program->letter, parts);
            }
        }
        std::optional<std::vector<std::string>> best;
        char bestLetter = 0;
        size_t bestDepth = 0;
        for (const auto& d : drives) {
            const fs::path root = form(d.root);
            if (auto rel = RelativeParts(host, root)) {
                const size_t depth = static_cast<size_t>(std::distance(root.begin(), root.end()));
                // The deepest root wins: with roots "/srv/C" (3 components) and "/srv/C/media"
                // (4), "/srv/C/media/a" belongs to the second. Between equal roots the lower
                // letter stays, as the drives are sorted.
                if (!best || depth > bestDepth) {
                    best = std::move(rel);
                    bestLetter = d.letter;
                    bestDepth = depth;
                }
            }
        }
        if (best) {
            return JoinWindows(bestLetter, *best);
        }
    }
    return std::nullopt;
}

} // namespace qarn::platform
