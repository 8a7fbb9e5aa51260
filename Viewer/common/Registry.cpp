/*
 * Maps registry-style key paths and value names onto an ini section and key, and leaves the
 * parsing and rewriting of the ini text to the platform's profile functions. A read picks its file
 * through ReadIniFile and yields text, which ReadDword then converts; writes pass through
 * WriteIni, and Delete works on the same fixed path. No file handle or value is kept between
 * calls, so a call resolves its file anew and sees changes made on disk since the last one.
 */
#include "Viewer/common/Registry.h"

#include "Platform/AtomicFile.h"
#include "Platform/Profile.h"
#include "Platform/Volumes.h"
#include "Viewer/common/ModulePath.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <string>

using qarn::platform::Access;
using qarn::platform::Volumes;

namespace {

// Ends with a backslash because FixedIniFile appends the file name directly.
constexpr char kFixedFolder[] = "C:\\QarnTech\\Bin\\";
// Compared with the result of IniSectionOf, exactly and with case.
constexpr char kWholeFileSection[] = "QarnTech";

// The text's leading signed decimal: blanks skipped, optional sign, digits up
// to the first other character, 0 without digits; clamped to 32 bits.
int32_t LeadingDecimal(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = value * 10 + (text[at] - '0');
        // Stopping here keeps the 64-bit value from overflowing however many digits follow. The
        // bound is one above INT_MAX so that "-2147483648" still converts exactly.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int32_t>(value);
}

} // namespace

std::string CRegistry::IniSectionOf(const std::string& keyPath)
{
    // "Software\QarnTech\Viewer\" loses its last backslash and gives "QarnTech\Viewer". With a
    // single separator just the part after it remains, so "Software\QarnTech" gives "QarnTech",
    // the section that Delete treats as the whole file.
    std::string path = keyPath;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    const size_t last = path.rfind('\\');
    if (last == std::string::npos)
        return path;
    // With the separator at index 0 nothing stands before it, and last - 1 would wrap round to
    // npos.
    const size_t previous = last == 0 ? std::string::npos : path.rfind('\\', last - 1);
    return path.substr(previous == std::string::npos ? last + 1 : previous + 1);
}

std::string CRegistry::IniFileName() const
{
    return m_iniRoot == Root::CurrentUser ? "QarnUser.ini" : "QarnFactory.ini";
}

std::string CRegistry::FixedIniFile() const
{
    return kFixedFolder + IniFileName();
}

std::string CRegistry::ReadIniFile() const
{
    if (m_reads == IniReads::FixedPaths)
        return FixedIniFile();
    std::string folder;
    std::string program;
    CwUTFileNPath::GetModulePathAndName(folder, program);
    const std::string beside = folder + "\\" + IniFileName();
    // The factory file is read beside the program only.
    if (m_iniRoot != Root::CurrentUser || Volumes::Instance().FileExists(beside))
        return beside;
    return FixedIniFile();
}

int CRegistry::ReadString(const std::string& keyPath, const std::string& name, std::string* text) const
{
    if (text == nullptr)
        return 0;
    // Cleared before the file is resolved, so a failed read leaves an empty string and not the
    // caller's old text.
    text->clear();
    const auto file = Volumes::Instance().ResolvePath(ReadIniFile(), Access::Read);
    if (!file)
        return 0;
    char buffer[kValueCapacity];
    const uint32_t count = qarn::platform::GetPrivateProfileString(IniSectionOf(keyPath).c_str(), name.c_str(), "",
                                                                   buffer, kValueCapacity, *file);
    text->assign(buffer, count);
    return static_cast<int>(count);
}

int CRegistry::ReadDword(const std::string& keyPath, const std::string& name, uint32_t* number) const
{
    std::string text;
    const int count = ReadString(keyPath, name, &text);
    // Text without digits still counts as read: "abc" returns 3 and sets the number to 0. A
    // negative text wraps to unsigned, so "-1" gives 4294967295, the reverse of what WriteDword
    // does.
    if (count != 0 && number != nullptr)
        *number = static_cast<uint32_t>(LeadingDecimal(text));
    return count;
}

int CRegistry::WriteIni(const std::string& section, const char* key, const char* text)
{
    const auto file = Volumes::Instance().ResolvePath(FixedIniFile(), Access::Write);
    if (!file)
        return 0;
    // A settings folder that does not exist yet is made, so the first
    // setting ever written is not lost.
    std::error_code error;
    // This overload reports a system error through its argument instead of throwing. The error is
    // not looked at, because the write below decides the result.
    std::filesystem::create_directories(file->parent_path(), error);
    return qarn::platform::WritePrivateProfileString(section.c_str(), key, text, *file) ? 1 : 0;
}

int CRegistry::WriteString(const std::string& keyPath, const std::string& name, const std::string& text)
{
    return WriteIni(IniSectionOf(keyPath), name.c_str(), text.c_str());
}

int CRegistry::WriteDword(const std::string& keyPath, const std::string& name, uint32_t number)
{
    return WriteString(keyPath, name, std::to_string(static_cast<int32_t>(number)));
}

int CRegistry::Flush()
{
    // Every write already reached the disk atomically.
    return 1;
}

int CRegistry::Delete(const std::string& keyPath, const char* valueName)
{
    // A file that is not there counts as already deleted. Asking first also avoids resolving a
    // path for writing when there is nothing to change.
    if (!Volumes::Instance().FileExists(FixedIniFile()))
        return 1;
    // Resolved for writing: a file that ships with the program is copied to
    // the writable folder first and changed there.
    const auto file = Volumes::Instance().ResolvePath(FixedIniFile(), Access::Write);
    if (!file)
        return 1;
    const std::string section = IniSectionOf(keyPath);
    // In this branch valueName is not consulted: the file goes whether or not a value was named.
    if (section == kWholeFileSection)
        qarn::platform::UpdateFile(*file, [](const auto&) { return qarn::platform::FileEdit::Remove(); });
    else
        qarn::platform::WritePrivateProfileString(section.c_str(), valueName, nullptr, *file);
    return 1;
}
