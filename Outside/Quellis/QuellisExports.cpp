// The server's exports: its class factory and its registration.

#include "Outside/Quellis/VideoProcessor.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"
#include "Platform/Modules.h"

#define QUELLIS_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qarn::com;

// Null ids are turned away before they are dereferenced, and nothing thrown may cross into the COM
// caller, so an exception becomes E_FAIL.
QUELLIS_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
{
    try {
        if (!clsid || !iid)
            return E_POINTER;
        return GetClassObject<qarn::quellis::VideoProcessor>(*clsid, qarn::trovix::kVideoProcessorClass, *iid, out);
    } catch (...) {
        return E_FAIL;
    }
}

// 0 once the class is written into the machine's key store.
QUELLIS_EXPORT HRESULT DllRegisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        // The address of this very function tells which library file to register, as opposed to
        // the program that loaded it; an empty path fails the registration.
        const auto path = qarn::platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        return !path.empty() && RegisterServerClass(machine, qarn::trovix::kVideoProcessorClass, path.string())
                   ? S_OK
                   : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

// Works on the same hive and class id as DllRegisterServer; a failed removal and an exception both
// give SELFREG_E_CLASS.
QUELLIS_EXPORT HRESULT DllUnregisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        return UnregisterServerClass(machine, qarn::trovix::kVideoProcessorClass) ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
