/*
 * Maps Windows-style path parts, which ignore case, onto a file system that may not. ResolveUnder
 * walks the parts from a base folder and uses FindNoCase where the exact name is absent; the other
 * functions compare, split, join and tidy paths.
 */
#include "Platform/VolumePaths.h"

#include "Platform/Text.h"

namespace fs = std::filesystem;

namespace qarn::platform::paths {

using text::EqualsNoCase;

namespace {

std::optional<std::string> FindNoCase(const fs::path& folder, std::string_view name)
{
    std::error_code ec;
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        // Keeps the smallest name in byte order, so "DATA" wins over "Data" whatever order the
        // folder lists them in.
        if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) {
            best = candidate;
        }
    }
    return best;
}

} // namespace

Resolution ResolveUnder(const fs::path& base, const std::vector<std::string>& parts, size_t from)
{
    std::error_code ec;
    Resolution r { base, fs::is_directory(base, ec) };
    for (size_t i = from; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (r.exists) {
            const fs::path exact = r.path / part;
            // The link itself is tested, so a dangling link still counts as a match by name; the
            // closing exists check follows it and reports it missing.
            if (fs::exists(fs::symlink_status(exact, ec))) {
                r.path = exact;
                continue;
            }
            if (auto match = FindNoCase(r.path, part)) {
                r.path /= *match;
                continue;
            }
            r.exists = false;
        }
        // After the first miss the parts are added as given: with only "Data" on disk, "data",
        // "New" gives Data/New, not existing.
        r.path /= part;
    }
    if (r.exists) {
        r.exists = fs::exists(r.path, ec);
    }
    return r;
}

// Compares whole parts, so "Data" is no prefix of "DataOld". An empty prefix matches everything.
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

// Without parts this gives the root, such as "C:\".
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

// Compares component by component, case included. Equal paths give an empty list, not nullopt.
std::optional<std::vector<std::string>> RelativeParts(const fs::path& path, const fs::path& base)
{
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

fs::path Normal(const fs::path& p)
{
    fs::path n = fs::absolute(p).lexically_normal();
    // A trailing separator leaves an empty filename; dropping it makes "/a/b/" and "/a/b" equal,
    // while the root stays whole.
    if (!n.has_filename() && n != n.root_path()) {
        n = n.parent_path();
    }
    return n;
}

fs::path Canonical(const fs::path& p)
{
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? Normal(p) : Normal(c);
}

} // namespace qarn::platform::paths
