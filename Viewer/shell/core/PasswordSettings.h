#pragma once
// Where the viewer password lives: "QarnPassWord" and the DWORD
// "ViewerPassWordCheck" (1 waives the start-up question) under the current
// user's "Software\QarnTech\Qarn\"; "Check Password" = "1" under
// "Software\QarnTech\Qarn\Filter" marks a refused start; and, read only,
// "Password" and "PasswordCheck" of section "QarnViewer" in "Viewer.ini".
// An interface, so the start-up check and the dialogs are tested on a fake.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qarn::shell {

class AppFiles;

struct IniPassword {
    std::string password; // stored form, never empty
    uint32_t check = 0;   // "PasswordCheck"
};

class PasswordSettings {
public:
    virtual ~PasswordSettings() = default;
    // "QarnPassWord" when it can be read and is not empty.
    virtual std::optional<std::string> StoredPassword() const = 0;
    virtual std::optional<uint32_t> SaveCheck() const = 0;
    virtual bool WritePassword(const std::string& stored) = 0;
    virtual bool WriteSaveCheck(uint32_t value) = 0;
    // "Check Password" = "1", flushed.
    virtual void MarkCheckPassword() = 0;
    // The password of "Viewer.ini" when that file may be consulted (no
    // recorder program runs) and holds a non-empty one.
    virtual std::optional<IniPassword> IniFilePassword() const = 0;
};

// The real store: the settings store of the current user, and "Viewer.ini"
// found through the program-file lookup. `recorderRunning` tells whether
// the recorder program's window exists (then the ini file is not read).
class StorePasswordSettings : public PasswordSettings {
public:
    StorePasswordSettings(const AppFiles& files, std::function<bool()> recorderRunning);

    std::optional<std::string> StoredPassword() const override;
    std::optional<uint32_t> SaveCheck() const override;
    bool WritePassword(const std::string& stored) override;
    bool WriteSaveCheck(uint32_t value) override;
    void MarkCheckPassword() override;
    std::optional<IniPassword> IniFilePassword() const override;

private:
    const AppFiles& m_files;
    std::function<bool()> m_recorderRunning;
};

} // namespace qarn::shell
