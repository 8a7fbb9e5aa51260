/*
 * Reads and writes the password values in the current user's settings store, and reads a password
 * from the ini file as a separate source. Each call opens its own store object, so nothing is
 * cached between calls. Writers flush before they return.
 */
#include "Viewer/shell/core/PasswordSettings.h"

#include "Platform/Profile.h"
#include "Platform/Volumes.h"
#include "Viewer/common/Registry.h"
#include "Viewer/shell/core/AppFiles.h"

namespace qarn::shell {
namespace {

const std::string kViewerKey = "Software\\QarnTech\\Qarn\\";
const std::string kFilterKey = "Software\\QarnTech\\Qarn\\Filter";
constexpr size_t kIniPasswordCapacity = 1024; // up to 1023 characters

CRegistry UserStore()
{
    return CRegistry(CRegistry::Root::CurrentUser);
}

} // namespace

StorePasswordSettings::StorePasswordSettings(const AppFiles& files, std::function<bool()> recorderRunning)
    : m_files(files), m_recorderRunning(std::move(recorderRunning))
{
}

std::optional<std::string> StorePasswordSettings::StoredPassword() const
{
    std::string value;
    // Zero is treated like a failure, so callers never receive an empty password as a stored one.
    if (UserStore().ReadString(kViewerKey, "QarnPassWord", &value) <= 0)
        return std::nullopt;
    return value;
}

std::optional<uint32_t> StorePasswordSettings::SaveCheck() const
{
    uint32_t value = 0;
    if (UserStore().ReadDword(kViewerKey, "ViewerPassWordCheck", &value) <= 0)
        return std::nullopt;
    return value;
}

bool StorePasswordSettings::WritePassword(const std::string& stored)
{
    CRegistry store = UserStore();
    // True only when both the write and the flush succeeded; a failed write skips the flush.
    return store.WriteString(kViewerKey, "QarnPassWord", stored) != 0 && store.Flush() != 0;
}

bool StorePasswordSettings::WriteSaveCheck(uint32_t value)
{
    CRegistry store = UserStore();
    return store.WriteDword(kViewerKey, "ViewerPassWordCheck", value) != 0 && store.Flush() != 0;
}

void StorePasswordSettings::MarkCheckPassword()
{
    CRegistry store = UserStore();
    store.WriteString(kFilterKey, "Check Password", "1");
    store.Flush();
}

std::optional<IniPassword> StorePasswordSettings::IniFilePassword() const
{
    // Asked before any file lookup. An empty function counts as no recorder running.
    if (m_recorderRunning && m_recorderRunning())
        return std::nullopt;
    const std::string file = m_files.FindAppFile("Viewer.ini");
    if (file.empty())
        return std::nullopt;
    // FindAppFile answers in Windows form, while the profile readers take a host path.
    const auto host = platform::Volumes::Instance().ResolvePath(file);
    if (!host)
        return std::nullopt;
    IniPassword ini;
    ini.password = platform::profile::ReadOr(*host, "QarnViewer", "Password", "", kIniPasswordCapacity);
    // The default is empty too, so a missing key and an empty one both end as no password.
    if (ini.password.empty())
        return std::nullopt;
    ini.check = platform::GetPrivateProfileInt("QarnViewer", "PasswordCheck", 0, *host);
    return ini;
}

} // namespace qarn::shell
