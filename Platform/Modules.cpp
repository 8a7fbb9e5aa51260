/*
 * Turns a Windows library name into an open Linux shared library, provided its folder is on a list
 * of permitted ones. Loading derives the file name, builds candidate paths from the permitted
 * folders or the one folder named, and opens the first candidate that is a regular file. The
 * resulting object owns the handle and closes it on destruction. The added install folders are
 * shared state behind one mutex, and they are read afresh on each load, so they must be registered
 * beforehand.
 */
#include "Platform/Modules.h"

#include "Platform/Folders.h"
#include "Platform/Text.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace fs = std::filesystem;

namespace qarn::platform {
namespace {

std::mutex g_mutex;
std::vector<fs::path> g_installFolders;

// Resolves links and dots, so that two spellings of one folder compare equal with a plain ==. If
// the file system reports an error, the cleanup is done on the text alone.
fs::path CanonicalFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) {
        c = fs::absolute(folder, ec).lexically_normal();
    }
    // "/opt/app/" has an empty last component and would differ from "/opt/app"; the parent path
    // drops the slash. The root itself has to keep its slash.
    if (!c.has_filename() && c != c.root_path()) {
        c = c.parent_path();
    }
    return c;
}

bool SetError(std::string* error, std::string text)
{
    if (error) {
        *error = std::move(text);
    }
    return false;
}

// One spelling of a Windows folder: '/' as '\', runs of separators as one,
// no separator at the end ("C:\QarnTech\Bin\\" is "C:\QarnTech\Bin").
std::string WindowsFolderForm(std::string_view folder)
{
    std::string out;
    for (char c : folder) {
        if (c == '/') {
            c = '\\';
        }
        // The check against the last character written also folds a leading pair, so "\\srv\x"
        // becomes "\srv\x".
        if (c != '\\' || out.empty() || out.back() != '\\') {
            out += c;
        }
    }
    // A lone "\" is kept, while "C:\" becomes "C:".
    while (out.size() > 1 && out.back() == '\\') {
        out.pop_back();
    }
    return out;
}

// A drive letter counts even without a backslash, as in "C:/Bin/X.dll"; OR with 0x20 lowers 'C'
// (0x43) to 'c' (0x63).
bool LooksWindows(std::string_view path)
{
    return path.find('\\') != std::string_view::npos
        || (path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'));
}

} // namespace

std::string LinuxModuleName(std::string_view windowsName)
{
    const size_t sep = windowsName.find_last_of("\\/");
    std::string_view file = sep == std::string_view::npos ? windowsName : windowsName.substr(sep + 1);
    // ".so." accepts versioned names such as "libz.so.1". This test is case-sensitive, unlike the
    // one for ".dll".
    if (file.size() >= 3 && (file.substr(file.size() - 3) == ".so" || file.find(".so.") != std::string_view::npos)) {
        return std::string(file);
    }
    if (file.size() > 4 && text::EqualsNoCase(file.substr(file.size() - 4), ".dll")) {
        file.remove_suffix(4);
    }
    // Reached for an empty name or one ending in a separator; Load reports the empty result as an
    // error.
    if (file.empty()) {
        return {};
    }
    return "lib" + std::string(file) + ".so";
}

std::vector<fs::path> AllowedModuleFolders()
{
    std::vector<fs::path> folders;
    auto add = [&](const fs::path& folder) {
        // ModuleFolderOf gives an empty path for an unknown address, which must not become an
        // entry.
        if (folder.empty()) {
            return;
        }
        fs::path c = CanonicalFolder(folder);
        if (std::find(folders.begin(), folders.end(), c) == folders.end()) {
            folders.push_back(std::move(c));
        }
    };
    add(ProgramFolder());
    // The function's own address serves as a probe for the module that contains this code.
    add(ModuleFolderOf(reinterpret_cast<const void*>(&AllowedModuleFolders)));
    std::lock_guard lock(g_mutex);
    for (const auto& f : g_installFolders) {
        add(f);
    }
    return folders;
}

// Kept as given; AllowedModuleFolders makes it canonical and drops duplicates on each call.
void AddInstallFolder(const fs::path& folder)
{
    std::lock_guard lock(g_mutex);
    g_installFolders.push_back(folder);
}

// Affects later loads only; modules already open keep their handles.
void ClearInstallFolders()
{
    std::lock_guard lock(g_mutex);
    g_installFolders.clear();
}

Module::Module(Module&& other) noexcept
    : m_handle(other.m_handle)
    , m_path(std::move(other.m_path))
{
    // Without this both objects would close the same handle.
    other.m_handle = nullptr;
}

Module& Module::operator=(Module&& other) noexcept
{
    // Moving onto itself would otherwise close the handle and then lose it.
    if (this != &other) {
        if (m_handle) {
            dlclose(m_handle);
        }
        m_handle = other.m_handle;
        m_path = std::move(other.m_path);
        other.m_handle = nullptr;
    }
    return *this;
}

Module::~Module()
{
    if (m_handle) {
        dlclose(m_handle);
    }
}

std::optional<Module> Module::Load(std::string_view name, std::string* error)
{
    const std::string file = LinuxModuleName(name);
    if (file.empty()) {
        SetError(error, "no module name");
        return std::nullopt;
    }
    const auto allowed = AllowedModuleFolders();
    const size_t sep = name.find_last_of("\\/");
    std::vector<fs::path> candidates;
    if (sep == std::string_view::npos) {
        for (const auto& folder : allowed) {
            candidates.push_back(folder / file);
        }
    } else {
        // For "/X.so" the separator is at 0, and the folder is "/" rather than an empty string.
        const std::string_view folderPart = name.substr(0, sep == 0 ? 1 : sep);
        fs::path folder;
        if (LooksWindows(name)) {
            const std::string f = WindowsFolderForm(folderPart);
            if (text::EqualsNoCase(f, WindowsFolderForm(ProgramWindowsFolder()))) {
                folder = ProgramFolder(); // code comes from the real program folder, never its writable layer
            } else if (auto host = Volumes::Instance().ResolvePath(f)) {
                folder = *host;
            }
        } else {
            folder = fs::path(std::string(folderPart));
        }
        // A Windows folder that did not resolve stays empty here and is refused below, like one
        // outside the list.
        const fs::path canonical = folder.empty() ? fs::path() : CanonicalFolder(folder);
        if (canonical.empty() || std::find(allowed.begin(), allowed.end(), canonical) == allowed.end()) {
            SetError(error, "refused: " + std::string(name) + " is not in the program or install folders");
            return std::nullopt;
        }
        candidates.push_back(canonical / file);
    }
    std::error_code ec;
    for (const auto& candidate : candidates) {
        // A missing file moves the search on to the next folder, but a file that exists and fails
        // to open ends it.
        if (!fs::is_regular_file(candidate, ec)) {
            continue;
        }
        // RTLD_NOW makes unresolved functions fail here instead of at their first call.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            SetError(error, why ? why : "dlopen failed");
            return std::nullopt;
        }
        Module module;
        module.m_handle = handle;
        module.m_path = candidate;
        return module;
    }
    SetError(error, file + " not found in the program or install folders");
    return std::nullopt;
}

void* Module::Symbol(const char* name) const
{
    // With glibc a null handle means RTLD_DEFAULT, so dlsym would search the whole process instead
    // of reporting nothing.
    if (!m_handle || !name) {
        return nullptr;
    }
    return dlsym(m_handle, name);
}

fs::path ModulePathOf(const void* address)
{
    Dl_info info {};
    if (!address || dladdr(address, &info) == 0) {
        return {};
    }
    fs::path path = info.dli_fname ? fs::path(info.dli_fname) : fs::path();
    if (path.empty() || path.is_relative()) {
        path = ExecutablePath(); // the main program is named as it was started
    }
    std::error_code ec;
    fs::path c = fs::weakly_canonical(path, ec);
    return ec ? path : c;
}

fs::path ModuleFolderOf(const void* address)
{
    return ModulePathOf(address).parent_path();
}

} // namespace qarn::platform
