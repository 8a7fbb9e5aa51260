/*
 * Maps Windows paths to host paths and back. Parse turns text into a drive letter and a list of
 * parts without touching the disk. ResolveParsed then finds the host path, which for paths inside
 * the program folder means choosing between two layers: the shipped files and the writable copy
 * under the drive's root. Resolving for writing can itself create folders and copy a shipped file,
 * so it is not a pure lookup. ToWindowsPath goes the other way. The mutex guards the current
 * folder, which Parse reads through CurrentFolder.
 */
#include "Platform/Volumes.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "Platform/VolumePaths.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qarn::platform {

using paths::Canonical;
using paths::JoinWindows;
using paths::Normal;
using paths::RelativeParts;
using paths::Resolution;
using paths::ResolveUnder;
using paths::StartsWithParts;

std::string Volumes::CurrentFolder() const
{
    std::lock_guard lock(m_mutex);
    // An empty m_currentFolder means that none was set yet, and the program folder stands in. The
    // string is returned by value, so the caller holds no reference into guarded state.
    return m_currentFolder.empty() ? ProgramWindowsFolder() : m_currentFolder;
}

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
    // The text is rebuilt from the parsed parts, so what is stored is absolute and free of "." and
    // "..", whatever form the caller passed.
    const std::string folder = JoinWindows(parsed->letter, parsed->parts);
    // The lock is taken only now because Parse may lock the same mutex through CurrentFolder;
    // holding it from the start could deadlock.
    std::lock_guard lock(m_mutex);
    m_currentFolder = folder;
    return true;
}

// Works on text alone, so the result need not exist. With the current folder C:\Games\App, "..\x"
// gives C and {Games, x}, "\x" gives C and {x}, and "D:x" gives D and {x}.
std::optional<Volumes::Parsed> Volumes::Parse(std::string_view path) const
{
    std::string s(path);
    // Slashes are turned first so that "//server/share" is caught by the UNC test as well.
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.empty() || s.rfind("\\\\", 0) == 0) {
        return std::nullopt; // empty, UNC or device path
    }
    Parsed out;
    std::string_view rest = s;
    // Called only on the branches that need the current folder, so a full path such as "C:\x" does
    // not take the lock.
    const auto current = [&]() -> std::optional<Parsed> {
        const std::string cur = CurrentFolder();
        if (cur.size() < 2 || cur[1] != ':') {
            return std::nullopt;
        }
        Parsed p;
        p.letter = text::UpperAscii(cur[0]);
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
            // When no backslash is left, end is r.size() and start becomes one more, which ends
            // the loop. Empty pieces are dropped, so "\A\\B" gives A and B.
            start = end + 1;
        }
        return p;
    };
    if (s.size() >= 2 && s[1] == ':') {
        const char letter = text::UpperAscii(s[0]);
        if (letter < 'A' || letter > 'Z') {
            return std::nullopt;
        }
        out.letter = letter;
        rest.remove_prefix(2);
        if (rest.empty() || rest[0] != '\\') {
            // "X:name": relative to the current folder when it is on X:.
            if (auto cur = current(); cur && cur->letter == letter) {
                out.parts = cur->parts;
            }
        }
    } else {
        // Without a letter the drive comes from the current folder; a leading backslash keeps that
        // drive but starts at its root. rest cannot be empty here, as empty paths have already
        // returned.
        auto cur = current();
        if (!cur) {
            return std::nullopt;
        }
        out.letter = cur->letter;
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
            // ".." at the root of a drive is ignored: "C:\..\x" is C:\x.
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

// Outside the program folder there is one layer, the drive's root. Inside it, reads prefer the
// writable layer and fall back to the shipped one, and writes go to the writable layer only.
std::optional<fs::path> Volumes::ResolveParsed(const Parsed& parsed, Access access) const
{
    const auto drive = GetDrive(parsed.letter);
    const auto program = Parse(ProgramWindowsFolder());
    const bool inProgram = program && program->letter == parsed.letter && StartsWithParts(parsed.parts, program->parts);
    if (!inProgram) {
        if (!drive) {
            return std::nullopt;
        }
        // The exists flag is not consulted, so a path can be returned for a file that is not there
        // yet.
        return ResolveUnder(drive->root, parsed.parts, 0).path;
    }
    const fs::path real = ProgramFolder();
    // The program folder's own parts are already covered by `real`. With the program in
    // C:\Games\App, C:\Games\App\data\x.ini has skip 2: data\x.ini is looked up under `real`, but
    // all four parts under the drive's root.
    const size_t skip = program->parts.size();
    const Resolution shipped = ResolveUnder(real, parsed.parts, skip);
    // Without a drive there is no writable layer, so only reading can succeed.
    if (!drive) {
        return access == Access::Read ? std::optional<fs::path>(shipped.path) : std::nullopt;
    }
    const Resolution writable = ResolveUnder(drive->root, parsed.parts, 0);
    if (access == Access::Read) {
        // When neither layer has the file, the writable path is returned.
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
        // Walks the shipped path backwards and takes over its spelling. For {Games, App, DATA,
        // X.INI} with skip 2 and a shipped data/x.ini, names[3] becomes "x.ini" and names[2]
        // "data"; the first two stay as given.
        for (size_t i = names.size(); i > skip; --i) {
            names[i - 1] = (--component)->string();
        }
        target = ResolveUnder(drive->root, names, 0).path;
    }
    std::error_code ec;
    // The test for empty parts keeps end() - 1 from stepping before begin() at a drive root.
    std::vector<std::string> parentParts(parsed.parts.begin(), parsed.parts.end() - (parsed.parts.empty() ? 0 : 1));
    const bool parentKnown = parentParts.size() <= skip || ResolveUnder(real, parentParts, skip).exists
        || ResolveUnder(drive->root, parentParts, 0).exists;
    // If neither layer knows the parent folder, nothing is created, so a mistyped folder name does
    // not grow a tree. The program folder itself is excluded by the size test.
    if (parentKnown && parsed.parts.size() > skip) {
        fs::create_directories(target.parent_path(), ec);
    }
    if (shipped.exists && fs::is_regular_file(shipped.path, ec)) {
        const auto content = ReadWholeFile(shipped.path);
        if (content) {
            UpdateFile(target, [&](const std::optional<std::string>& current) {
                // The file may have appeared since the lookup above; its content then wins over
                // the shipped copy.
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
    return ResolveParsed(*parsed, access);
}

bool Volumes::FileExists(std::string_view windowsPath) const
{
    const auto host = ResolvePath(windowsPath);
    std::error_code ec;
    // Whatever exists and is not a folder counts, not just regular files. The ec overloads turn
    // file system errors into false instead of an exception.
    return host && fs::exists(*host, ec) && !fs::is_directory(*host, ec);
}

bool Volumes::FolderExists(std::string_view windowsPath) const
{
    const auto host = ResolvePath(windowsPath);
    std::error_code ec;
    return host && fs::is_directory(*host, ec);
}

// The second pass runs only when the first finds no match. In each pass the program folder is
// tried before the drives, so shipped files get their program path even where a drive root also
// contains them.
std::optional<std::string> Volumes::ToWindowsPath(const fs::path& hostPath) const
{
    if (hostPath.empty()) {
        return std::nullopt;
    }
    const auto program = Parse(ProgramWindowsFolder());
    const auto drives = Drives();
    for (int pass = 0; pass < 2; ++pass) {
        // Host path and roots must go through the same form, or the comparison of their parts
        // would miss matches.
        const auto form = [&](const fs::path& p) { return pass == 0 ? Normal(p) : Canonical(p); };
        const fs::path host = form(hostPath);
        if (program) {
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
                // The deepest root wins: with drives at /mnt (depth 2, counting "/") and /mnt/usb
                // (depth 3), /mnt/usb/a belongs to the second. At equal depth the first drive
                // stays.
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
