#pragma once

#include <string>

// The running program's folder, in Windows form ("C:\QarnTech\Bin"), and its
// file name. The folder locates the settings files beside the program.
class CwUTFileNPath {
public:
    static void GetModulePathAndName(std::string& folder, std::string& name);
};
