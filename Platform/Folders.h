#pragma once
// The process's own folders: the data home ($QARN_HOME), the real program
// folder (where the executable and what ships with it live) and the Windows
// name of the program folder. The program folder is a seam tests set.

#include <filesystem>
#include <string>

namespace qarn::platform {

// $QARN_HOME, else ${XDG_DATA_HOME:-$HOME/.local/share}/QarnTech. Read from
// the environment on every call (tests change it); not created here.
std::filesystem::path QarnHome();

// The running executable (/proc/self/exe) and its folder.
std::filesystem::path ExecutablePath();
std::filesystem::path ExecutableFolder();

// The real, read-only program folder (skins, language files, factory
// settings, plugins): ExecutableFolder() unless set. Thread-safe.
std::filesystem::path ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder); // empty = back to the default

// The Windows name of the program folder, "C:\QarnTech\Bin" unless set.
std::string ProgramWindowsFolder();
void SetProgramWindowsFolder(const std::string& windowsFolder); // empty = back to the default

} // namespace qarn::platform
