/*
 * Turns a class id into a live object. A request passes the context check, then tries a factory
 * held in memory, then a server path read from the key stores, and ends in LoadServer, which asks
 * the module's class factory for the object. One mutex guards both maps and is let go before a
 * factory or DllGetClassObject is called. The free functions at the end write and delete the keys
 * that FindServer reads.
 */
#include "Platform/Com/ComActivator.h"

#include "Platform/KeyStore.h"

namespace qarn::com {

std::string InprocServerKey(const Guid& clsid)
{
    return "Software\\Classes\\CLSID\\" + clsid.ToString() + "\\InprocServer32";
}

ComActivator::ComActivator(const platform::KeyStore& machine, std::filesystem::path programFolder)
    : m_machine(machine), m_programFolder(std::move(programFolder))
{
}

void ComActivator::RegisterInProcess(const Guid& clsid, Factory factory)
{
    std::lock_guard lock(m_lock);
    m_inProcess[clsid] = std::move(factory);
}

std::optional<std::string> ComActivator::FindServer(const Guid& clsid) const
{
    const std::string key = InprocServerKey(clsid);
    if (auto path = m_machine.GetString(key, ""); path && !path->empty())
        return path;
    // An empty path counts as not registered, so the search moves on to the shipped file, which is
    // opened anew for each such lookup.
    const platform::KeyStore shipped(platform::Hive::LocalMachine, m_programFolder / "Classes.reg");
    if (auto path = shipped.GetString(key, ""); path && !path->empty())
        return path;
    return std::nullopt;
}

HRESULT ComActivator::CoCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid,
                                       void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    // The factory is copied out and run without the lock: m_lock is not recursive, so a factory
    // that creates another class through this activator would deadlock.
    Factory inProcess;
    {
        std::lock_guard lock(m_lock);
        if (auto it = m_inProcess.find(clsid); it != m_inProcess.end())
            inProcess = it->second;
    }
    if (inProcess)
        return inProcess(outer, iid, out);
    const std::optional<std::string> server = FindServer(clsid);
    if (!server)
        return REGDB_E_CLASSNOTREG;
    return LoadServer(*server, clsid, outer, iid, out);
}

HRESULT ComActivator::LoadServer(std::string_view server, const Guid& clsid, IUnknown* outer, const Guid& iid,
                                 void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    DllGetClassObjectFn* getClassObject = nullptr;
    {
        std::lock_guard lock(m_lock);
        // Keyed by the exact text of `server`, so a bare name and a full path to one file make two
        // entries. A failed load adds none, and the next call tries again.
        auto it = m_servers.find(std::string(server));
        if (it == m_servers.end()) {
            std::optional<platform::Module> module = platform::Module::Load(server);
            if (!module)
                return CO_E_DLLNOTFOUND;
            it = m_servers.emplace(std::string(server), std::move(*module)).first;
        }
        getClassObject = it->second.Function<DllGetClassObjectFn>("DllGetClassObject");
    }
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    IClassFactory* factory = nullptr;
    const HRESULT got = getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // Success with a null factory becomes E_FAIL, so the call below has an object to work on.
    if (!Succeeded(got) || !factory)
        return Succeeded(got) ? E_FAIL : got;
    const HRESULT made = factory->CreateInstance(outer, iid, out);
    factory->Release();
    return made;
}

bool RegisterServerClass(platform::KeyStore& machine, const Guid& clsid, const std::string& serverPath)
{
    const std::string key = InprocServerKey(clsid);
    return machine.SetString(key, "", serverPath) && machine.SetString(key, "ThreadingModel", "Both");
}

bool UnregisterServerClass(platform::KeyStore& machine, const Guid& clsid)
{
    const std::string key = "Software\\Classes\\CLSID\\" + clsid.ToString();
    // A key that is already absent counts as removed, so unregistering twice still gives true.
    return machine.DeleteKey(key) || !machine.KeyExists(key);
}

} // namespace qarn::com
