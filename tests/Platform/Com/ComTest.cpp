// Creating objects by class: in process, through the key store, through the
// registrations shipped beside the program, and the ways it fails.

#include "CounterServer.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Modules.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using namespace comtest;
using qarn::platform::Hive;
using qarn::platform::KeyStore;

namespace {

class Com : public testing::Test {
protected:
    void SetUp() override
    {
        program = fs::canonical(qarn::test::MakeTempFolder("program"));
        qarn::platform::SetProgramFolder(program);
        qarn::platform::ClearInstallFolders();
        fs::copy_file(QARN_COM_SERVER_FILE, program / "libCounterServer.so");
    }
    void TearDown() override
    {
        qarn::platform::SetProgramFolder({});
        qarn::platform::ClearInstallFolders();
    }

    // Creates the counter, adds 5 through a by-reference block, reads back.
    static int32_t UseCounter(qarn::com::ComActivator& activator, HRESULT* result = nullptr)
    {
        ComPtr<ICounter> counter;
        const HRESULT hr = activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid,
                                                      counter.Out());
        if (result)
            *result = hr;
        if (!Succeeded(hr) || !counter)
            return -1;
        AddBlock block{5};
        EXPECT_EQ(counter->Add(ByReference(&block)), S_OK);
        EXPECT_EQ(counter->Add(Variant{}), E_INVALIDARG) << "only a by-reference block is read";
        int32_t total = 0;
        counter->Total(&total);
        return total;
    }

    fs::path program;
    KeyStore machine{Hive::LocalMachine, qarn::test::MakeTempFolder("store") / "HKLM.reg"};
};

TEST_F(Com, ServerRegistersItselfInTheKeyStore)
{
    qarn::com::ComActivator activator(machine, program);
    HRESULT hr = 0;
    EXPECT_EQ(UseCounter(activator, &hr), -1);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);

    std::optional<qarn::platform::Module> server = qarn::platform::Module::Load("CounterServer.dll");
    ASSERT_TRUE(server);
    KeyStore defaultStore(Hive::LocalMachine);
    ASSERT_EQ(server->Function<DllRegisterServerFn>("DllRegisterServer")(), S_OK);
    qarn::com::ComActivator registered(defaultStore, program);
    ASSERT_TRUE(registered.FindServer(kCounterClass));
    EXPECT_EQ(fs::path(*registered.FindServer(kCounterClass)).filename(), "libCounterServer.so");
    EXPECT_EQ(UseCounter(registered), 5);

    ASSERT_EQ(server->Function<DllRegisterServerFn>("DllUnregisterServer")(), S_OK);
    EXPECT_FALSE(registered.FindServer(kCounterClass));
}

TEST_F(Com, ShippedRegistrationsServeWhenTheStoreHasNone)
{
    KeyStore shipped(Hive::LocalMachine, program / "Classes.reg");
    ASSERT_TRUE(qarn::com::RegisterServerClass(shipped, kCounterClass, "CounterServer.dll"));
    qarn::com::ComActivator activator(machine, program);
    EXPECT_EQ(UseCounter(activator), 5);
    EXPECT_EQ(UseCounter(activator), 5) << "each creation is a new object";
}

TEST_F(Com, FailuresAreResults)
{
    fs::copy_file(QARN_TEST_MODULE_FILE, program / "libQarnTestModule.so");
    struct {
        const char* server;
        uint32_t context;
        HRESULT expected;
    } const cases[] = {
        {"Missing.dll", CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"QarnTestModule.dll", CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL}, // no DllGetClassObject
        {"CounterServer.dll", CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(qarn::com::RegisterServerClass(machine, kCounterClass, c.server));
        qarn::com::ComActivator activator(machine, program);
        void* out = &activator;
        EXPECT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, c.context, ICounter::kIid, &out), c.expected)
            << c.server;
        EXPECT_EQ(out, nullptr);
    }
    qarn::com::ComActivator activator(machine, program);
    ComPtr<IUnknown> object;
    const Guid otherClass{1, 2, 3, {4}};
    EXPECT_EQ(activator.LoadServer("CounterServer.dll", otherClass, nullptr, ICounter::kIid, object.Out()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(activator.LoadServer("CounterServer.dll", kCounterClass, nullptr, Guid{9, 9, 9, {9}}, object.Out()),
              E_NOINTERFACE);
    EXPECT_FALSE(object);
}

// An object made in this process, to see its reference counting.
class Probe final : public ComObject<ICounter> {
public:
    explicit Probe(int& alive) : m_alive(alive) { ++m_alive; }
    ~Probe() override { --m_alive; }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const char16_t**, uint32_t, uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT Invoke(int32_t, const Guid&, uint32_t, uint16_t, void*, void*, void*, uint32_t*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Add(Variant) override { return S_OK; }
    HRESULT Total(int32_t* out) override
    {
        *out = 7;
        return S_OK;
    }

private:
    int& m_alive;
};

TEST_F(Com, InProcessClassesAndReferenceCounting)
{
    int alive = 0;
    qarn::com::ComActivator activator(machine, program);
    activator.RegisterInProcess(kCounterClass, [&](IUnknown*, const Guid& iid, void** out) {
        auto probe = std::make_unique<Probe>(alive);
        const HRESULT hr = probe->QueryInterface(iid, out);
        probe.release()->Release();
        return hr;
    });
    {
        ComPtr<ICounter> counter;
        ASSERT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid,
                                             counter.Out()),
                  S_OK);
        EXPECT_EQ(alive, 1);
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(counter->QueryInterface(IID_IDispatch, dispatch.Out()), S_OK);
        EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_NOTIMPL);
        ComPtr<IUnknown> factory;
        EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, factory.Out()), E_NOINTERFACE);
        dispatch.Reset();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, nullptr),
              E_POINTER);
    EXPECT_EQ(sizeof(Variant), 8 + sizeof(void*));
    EXPECT_EQ(ByReference(&alive).vt, 0x4009);
}

} // namespace
