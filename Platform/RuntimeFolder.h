#pragma once
// The per-user runtime folder for locks and sockets: $XDG_RUNTIME_DIR, else
// /tmp/qarn-$UID created with mode 0700.

#include <filesystem>
#include <optional>
#include <string>

namespace qarn::platform {

// $XDG_RUNTIME_DIR when set (non-empty, absolute), else PreparePrivateFolder
// of /tmp/qarn-<uid>. Empty optional (and a reason in `error`) when the
// fallback folder cannot be made safe.
std::optional<std::filesystem::path> RuntimeFolder(std::string* error = nullptr);

// Makes `folder` a private folder of the calling user: creates it with mode
// 0700, or checks an existing one: it must be a real directory (not a
// symbolic link) owned by the effective user; group/other permission bits are
// removed. Refuses (false, reason in `error`) a folder owned by anyone else.
bool PreparePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

} // namespace qarn::platform
