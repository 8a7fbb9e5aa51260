#pragma once

#include "Viewer/common/RegistryMain.h"

#include <cstdint>
#include <string>

// The settings store. It speaks in registry terms but keeps the data in two
// ini files: the current user's root in "QarnUser.ini", every other root in
// "QarnFactory.ini"; the section is the last two components of the key path,
// the ini key the value name, every value text.
//
// Reads look beside the program (the user file falling back to the fixed
// path "C:\QarnTech\Bin\QarnUser.ini"); writes, deletes and flushes always
// use the fixed paths "C:\QarnTech\Bin\QarnFactory.ini" and
// "C:\QarnTech\Bin\QarnUser.ini". Trovix reads from the fixed paths too.
class CRegistry : public CRegistryMain {
public:
    enum class IniReads { BesideProgram, FixedPaths };

    static constexpr int kValueCapacity = 512; // at most 511 characters arrive

    explicit CRegistry(Root root, IniReads reads = IniReads::BesideProgram)
        : CRegistryMain(root), m_iniRoot(root), m_reads(reads) { }

    // The number of characters read (0 also for an empty or missing value).
    int ReadString(const std::string& keyPath, const std::string& name, std::string* text) const;
    // The number of characters read; the number is the text's leading signed
    // decimal (0 without digits), left unchanged when nothing was read.
    int ReadDword(const std::string& keyPath, const std::string& name, uint32_t* number) const;

    int WriteString(const std::string& keyPath, const std::string& name, const std::string& text);
    int WriteDword(const std::string& keyPath, const std::string& name, uint32_t number); // as "%d"
    int Flush();
    // Deletes the value, or with no name (nullptr) the whole section; the
    // section "QarnTech" deletes the whole file.
    int Delete(const std::string& keyPath, const char* valueName);

    // The ini section of a key path: its last two components.
    static std::string IniSectionOf(const std::string& keyPath);

private:
    std::string IniFileName() const;
    std::string ReadIniFile() const;
    std::string FixedIniFile() const;
    int WriteIni(const std::string& section, const char* key, const char* text);

    // Chooses the ini file; Connect and SetRootKey do not change it.
    Root m_iniRoot;
    IniReads m_reads;
};
