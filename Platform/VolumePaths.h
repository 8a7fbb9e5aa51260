#pragma once
// What the sources of Volumes share: a parsed Windows path, and the walk of
// its components through host folders (case-insensitive where the exact name
// is missing). Not part of the public interface.

#include "Platform/Volumes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qarn::platform {

struct Volumes::Parsed {
    char letter = 0;
    std::vector<std::string> parts;
};

namespace paths {

// The host path of `parts` from index `from` on below `base`: each existing
// component as found on disk, the rest as given; `exists` when all of it
// exists.
struct Resolution {
    std::filesystem::path path;
    bool exists = false;
};
Resolution ResolveUnder(const std::filesystem::path& base, const std::vector<std::string>& parts, size_t from);

// True when `parts` begins with `prefix`, compared without regard to case.
bool StartsWithParts(const std::vector<std::string>& parts, const std::vector<std::string>& prefix);

// "X:\a\b" from the letter and the components.
std::string JoinWindows(char letter, const std::vector<std::string>& parts);

// The components of `path` below `base` (both absolute, lexically normal).
std::optional<std::vector<std::string>> RelativeParts(const std::filesystem::path& path, const std::filesystem::path& base);

// Absolute and lexically normal, without a trailing separator; Canonical
// also follows symbolic links where it can.
std::filesystem::path Normal(const std::filesystem::path& p);
std::filesystem::path Canonical(const std::filesystem::path& p);

} // namespace paths
} // namespace qarn::platform
