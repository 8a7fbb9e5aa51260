/*
 * Finds a folder for a user's locks and sockets, taking the environment's absolute path first and
 * a per-user one under /tmp otherwise. The fallback goes through creation, an ownership check and
 * a mode fix before its path is returned. Failures come back as a false or empty result, with a
 * reason for callers that passed a string.
 */
#include "Platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::platform {
namespace {

// Returns false in every case, so a caller can report and fail in one expression; a null `error`
// drops the text.
bool Fail(std::string* error, std::string text)
{
    if (error) {
        *error = std::move(text);
    }
    return false;
}

} // namespace

bool PreparePrivateFolder(const std::filesystem::path& folder, std::string* error)
{
    const std::string name = folder.string();
    // An existing entry is no failure yet: the checks below decide on it.
    if (::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
        return Fail(error, "cannot create " + name + ": " + std::strerror(errno));
    }
    // Check what is there now without following a link, then fix the mode
    // through a descriptor of that very directory.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, name + " is not a directory of its own: " + std::strerror(errno));
    }
    // From here on the descriptor has to be closed, so the checks set `ok` instead of returning.
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        Fail(error, "cannot inspect " + name + ": " + std::strerror(errno));
    } else if (!S_ISDIR(st.st_mode)) {
        ok = Fail(error, name + " is not a directory");
    } else if (st.st_uid != ::geteuid()) {
        ok = Fail(error,
            name + " belongs to user " + std::to_string(st.st_uid) + ", not to user " + std::to_string(::geteuid()));
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        // An existing mode of 0755 has 055 under the mask and becomes 0700.
        ok = Fail(error, "cannot make " + name + " private: " + std::strerror(errno));
    }
    ::close(fd);
    return ok;
}

std::optional<std::filesystem::path> RuntimeFolder(std::string* error)
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    const std::filesystem::path folder = "/tmp/qarn-" + std::to_string(::geteuid());
    if (!PreparePrivateFolder(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

} // namespace qarn::platform
