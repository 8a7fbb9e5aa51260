// A COM server in a shared library, as the activation tests load it.

#include "CounterServer.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/KeyStore.h"
#include "Platform/Modules.h"

namespace {

using namespace comtest;

class Counter final : public DispatchObject<ICounter> {
public:
    // A refused argument leaves the total as it was. Each object has its own total, starting at 0.
    HRESULT Add(Variant block) override
    {
        const AddBlock* b = BlockOf<AddBlock>(block);
        if (!b)
            return E_INVALIDARG;
        m_total += b->amount;
        return S_OK;
    }
    HRESULT Total(int32_t* out) override
    {
        *out = m_total;
        return S_OK;
    }

private:
    int32_t m_total = 0;
};

} // namespace

// C linkage keeps the plain names that callers look up, and default visibility exports them even
// in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
{
    try {
        // One served class is passed on: the table row's class if that was asked for, otherwise
        // the counter's. A third class such as {1, 2, 3, {4}} is thus compared with the counter's
        // and refused.
        return GetClassObject<Counter>(*clsid, *clsid == kTableRowClass ? kTableRowClass : kCounterClass, *iid, out);
    } catch (...) {
        // Exceptions must not cross the C boundary into the loader, so they become a result.
        return E_FAIL;
    }
}

EXPORT HRESULT DllRegisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        // The function's own address identifies this library, wherever it was loaded from.
        const auto path = qarn::platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        return RegisterServerClass(machine, kCounterClass, path.string()) ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

EXPORT HRESULT DllUnregisterServer()
{
    try {
        qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
        return UnregisterServerClass(machine, kCounterClass) ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
