/*
 * Reports the running program's folder without a trailing separator, and its file name without any
 * folder.
 */
#include "Viewer/common/ModulePath.h"

#include "Platform/Folders.h"

void CwUTFileNPath::GetModulePathAndName(std::string& folder, std::string& name)
{
    folder = qarn::platform::ProgramWindowsFolder();
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    name = qarn::platform::ExecutablePath().filename().string();
}
