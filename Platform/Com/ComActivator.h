#pragma once
// CoCreateInstance in place of the Windows one. A class is found, in order:
//  1. among the classes registered in process (tests, built-in objects);
//  2. in the machine key store, "Software\Classes\CLSID\{...}\InprocServer32"
//     (default value: the server's file, a full path or a bare name);
//  3. in the registrations shipped in the program folder, "Classes.reg" (the
//     key store's file format, the same keys), built from every plugin's
//     classes.
// A server is loaded only through Modules (program and install folders) and
// must export DllGetClassObject. Loaded servers stay loaded while the
// activator lives: release every object made through it before it goes.
// Besides, the fixed server tables of the programs load a named server
// directly (LoadServer).

#include "Platform/Com/ComTypes.h"
#include "Platform/Modules.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::platform {
class KeyStore;
}

namespace qarn::com {

// "Software\Classes\CLSID\{...}\InprocServer32".
std::string InprocServerKey(const Guid& clsid);

class ComActivator {
public:
    using Factory = std::function<HRESULT(IUnknown* outer, const Guid& iid, void** out)>;

    // `machine` is read at each creation; `programFolder` holds Classes.reg.
    ComActivator(const platform::KeyStore& machine, std::filesystem::path programFolder);
    ComActivator(const ComActivator&) = delete;
    ComActivator& operator=(const ComActivator&) = delete;

    void RegisterInProcess(const Guid& clsid, Factory factory);

    // CLSCTX_INPROC_SERVER must be in `context`. REGDB_E_CLASSNOTREG when
    // no server is known, CO_E_DLLNOTFOUND when it does not load,
    // CO_E_ERRORINDLL without DllGetClassObject; else the server's result.
    HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid, void** out);

    // The server file registered for the class (key store, then Classes.reg).
    std::optional<std::string> FindServer(const Guid& clsid) const;

    // Loads `server` and creates the class through its factory.
    HRESULT LoadServer(std::string_view server, const Guid& clsid, IUnknown* outer, const Guid& iid, void** out);

private:
    const platform::KeyStore& m_machine;
    std::filesystem::path m_programFolder;
    std::mutex m_lock;
    std::map<Guid, Factory> m_inProcess;
    std::map<std::string, platform::Module> m_servers; // by the path they were loaded from
};

// For servers' DllRegisterServer and DllUnregisterServer: write or remove
// the class keys naming `serverPath`. False when the store refuses.
bool RegisterServerClass(platform::KeyStore& machine, const Guid& clsid, const std::string& serverPath);
bool UnregisterServerClass(platform::KeyStore& machine, const Guid& clsid);

} // namespace qarn::com
