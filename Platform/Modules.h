#pragma once
// LoadLibrary by Windows name, only from trusted folders. "X.dll" (any case
// of ".dll") becomes "libX.so"; a name already ending in ".so" is kept. A
// bare name is looked up in AllowedModuleFolders() in order; a name with a
// folder (host path, or a Windows path resolved through Volumes) loads only
// when that folder is one of them. Never the current folder (unless it is
// itself an allowed folder), never a bare dlopen search (every dlopen gets
// an absolute path). RTLD_NOW | RTLD_LOCAL.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {

// "NorvatCodec.dll" -> "libNorvatCodec.so"; "libX.so" stays; folders dropped.
std::string LinuxModuleName(std::string_view windowsName);

// The program folder (Folders.h ProgramFolder()), then the install folders:
// the folder of the module holding this library, then those added below.
// Canonical paths, no duplicates.
std::vector<std::filesystem::path> AllowedModuleFolders();
void AddInstallFolder(const std::filesystem::path& folder);
void ClearInstallFolders(); // back to the built-in list (tests)

class Module {
public:
    Module() = default;
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module(); // dlclose

    // Empty optional on failure, with the reason in `error`.
    static std::optional<Module> Load(std::string_view name, std::string* error = nullptr);

    bool IsLoaded() const { return m_handle != nullptr; }
    const std::filesystem::path& Path() const { return m_path; }
    void* Symbol(const char* name) const; // GetProcAddress; nullptr when missing
    template <typename F> F* Function(const char* name) const { return reinterpret_cast<F*>(Symbol(name)); }

private:
    void* m_handle = nullptr;
    std::filesystem::path m_path;
};

// The file of the loaded module (executable or shared library) that holds
// `address` (dladdr), and its folder (GetModuleFileName of that module, cut
// at the last separator). Empty when unknown.
std::filesystem::path ModulePathOf(const void* address);
std::filesystem::path ModuleFolderOf(const void* address);

} // namespace qarn::platform
