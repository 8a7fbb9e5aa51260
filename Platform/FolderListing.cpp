/*
 * Lists the entries of one Windows folder that match a wildcard, merged from up to two real
 * folders. The writable folder under the drive's root is read first, then the matching place in
 * the real program folder when the path lies at or below the program's Windows folder. Both feed
 * one map keyed by upper-cased name, so the layer read first hides a later entry whose name
 * differs only in case.
 */
#include "Platform/Volumes.h"

#include "Platform/AtomicFile.h"
#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "Platform/VolumePaths.h"

#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qarn::platform {

using paths::ResolveUnder;
using paths::StartsWithParts;
using text::UpperAscii;

std::vector<FolderEntry> Volumes::ListFolder(std::string_view windowsPattern) const
{
    std::vector<FolderEntry> entries;
    auto parsed = Parse(windowsPattern);
    if (!parsed || parsed->parts.empty()) {
        return entries;
    }
    std::string raw(windowsPattern);
    if (!raw.empty() && (raw.back() == '\\' || raw.back() == '/')) {
        return entries; // "X:\folder\" names no pattern
    }
    // For "C:\Music\*.mp3" the pattern is "*.mp3", and after the pop the parts hold just Music.
    const std::string pattern = parsed->parts.back();
    parsed->parts.pop_back();

    std::vector<fs::path> layers;
    const auto drive = GetDrive(parsed->letter);
    const auto program = Parse(ProgramWindowsFolder());
    const bool inProgram
        = program && program->letter == parsed->letter && StartsWithParts(parsed->parts, program->parts);
    if (drive) {
        layers.push_back(ResolveUnder(drive->root, parsed->parts, 0).path);
    }
    if (inProgram) {
        // The program's own parts are skipped: with C:\QarnTech\Bin, C:\QarnTech\Bin\Skins\*
        // resolves Skins under the real program folder.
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
            // stat follows links, so a link to a folder lists as a folder. When it fails, as for a
            // dangling link, the entry stays with its default fields.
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
        // With C:\QarnTech\Bin, the pattern C:\QarnTech\* leaves one part, one fewer than the
        // program's two, so Bin is matched against *.
        const std::string& name = program->parts.back();
        std::string key = UpperAscii(name);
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

} // namespace qarn::platform
