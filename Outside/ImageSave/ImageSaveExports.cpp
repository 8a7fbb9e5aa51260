// The server's exports: its class factory and its registration.

#include "Outside/ImageSave/ImageSaver.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"
#include "Platform/Modules.h"

#define IMAGESAVE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qarn::com;
using qarn::imagesave::CLSID_ImageSave;

// Asks the shared class factory helper for an ImageSaver factory once both identifiers are known
// to be non-null, since they are dereferenced in the call. The catch-all turns a C++ exception
// into E_FAIL, so none crosses the C boundary.
IMAGESAVE_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
{
    try {
        if (!clsid || !iid)
            return E_POINTER;
        return GetClassObject<qarn::imagesave::ImageSaver>(*clsid, CLSID_ImageSave, *iid, out);
    } catch (...) {
        return E_FAIL;
    }
}

IMAGESAVE_EXPORT HRESULT DllRegisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        // The address of this very function identifies the module it was loaded from, so the path
        // that gets registered follows wherever the library is installed.
        const auto path = qarn::platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        // An empty path stops here, before RegisterServerClass is called with it.
        return !path.empty() && RegisterServerClass(machine, CLSID_ImageSave, path.string()) ? S_OK
                                                                                              : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

IMAGESAVE_EXPORT HRESULT DllUnregisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        return UnregisterServerClass(machine, CLSID_ImageSave) ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
