#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {
class Volumes;
}

namespace qarn::clarifex {

// The places a codec server's file is looked for, in order: the current
// folder, the folder of the program's own module, then the six fixed
// folders of the suite and its makers ("C:\Program Files\Common Files\Norvat
// Shared\" … "C:\QarnTech\HXRMS\"). Windows paths, except the module's
// folder, which is a host folder.
std::vector<std::string> CodecFolderCandidates(std::string_view name, std::string_view currentFolder,
                                               const std::filesystem::path& moduleFolder);

// The host path of the first candidate whose file (under its Linux name)
// exists in a folder code may be loaded from (Platform/Modules' folders);
// empty when there is none. The current folder never supplies code.
std::string FindCodecFolder(std::string_view name);
std::string FindCodecFolder(std::string_view name, const platform::Volumes& volumes);

} // namespace qarn::clarifex
