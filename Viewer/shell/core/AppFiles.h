#pragma once
// The one search for the viewer's companion files ("Viewer.ini",
// "Trovix.exe", "NorvatBurnDll.dll", ...) over the places installations put
// them, in Windows form:
//   1. the current folder            5. C:\QarnTech\Bin
//   2. the program's own folder      6. C:\QarnTech\Bin\DLL
//   3. <ProgramFiles>\Common Files\Norvat Shared
//   4. <ProgramFiles>\Norvat\Viewer  7. C:\NorVat\Corvane\QarnTech\Bin
//                                    8. C:\QarnTech\Halvik
// Data files may come from any of them. Code (libraries and the programs
// the shell starts) takes the same order but only from candidates whose
// folder is one of Platform/Modules' allowed folders, under its Linux name
// ("X.dll" -> "libX.so", "X.exe" -> "X"), so the current folder never
// supplies code unless it is itself an allowed folder.

#include "Platform/Modules.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::shell {

// $PROGRAMFILES, or "C:\Program Files" when it is not set.
std::string GetProgramFilesDir();

class AppFiles {
public:
    // `moduleFolder`: the Windows folder of the running program; empty takes
    // Platform/Folders' ProgramWindowsFolder().
    explicit AppFiles(const platform::Volumes& volumes, std::string moduleFolder = {});

    // The eight candidates for `name`, in search order.
    std::vector<std::string> Candidates(std::string_view name) const;

    // A file or a folder of that path exists.
    bool FileExists(std::string_view windowsPath) const;

    // The first existing candidate (Windows form); empty when none exists.
    std::string FindAppFile(std::string_view name) const;

    // The host path of the first candidate that is code from an allowed
    // folder and exists; empty when none is.
    std::filesystem::path FindAppCode(std::string_view name) const;

    // FindAppCode, then loaded; nothing (reason in `error`) when not found or
    // the load fails.
    std::optional<platform::Module> LoadAppLibrary(std::string_view name, std::string* error = nullptr) const;

private:
    std::optional<std::filesystem::path> HostFolderOf(const std::string& windowsFolder) const;

    const platform::Volumes& m_volumes;
    std::string m_moduleFolder;
};

// The Linux file name of code named in Windows form: "X.dll" -> "libX.so",
// "X.exe" -> "X" (either case of the extension); other names unchanged.
std::string LinuxCodeName(std::string_view windowsName);

} // namespace qarn::shell
