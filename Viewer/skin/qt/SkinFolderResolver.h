#pragma once
// A skin path resolver for a program installed in a folder of this host.

#include "Viewer/skin/qt/SkinSourceImages.h"

// Paths under `windowsFolder` (letter case ignored, ending in a backslash)
// become the same relative path under `hostFolder`; any other path has no
// file here.
SkinPathResolver FolderResolver(std::string windowsFolder, std::filesystem::path hostFolder);
