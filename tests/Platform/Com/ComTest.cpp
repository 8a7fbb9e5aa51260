// Creating objects by class: in process, through the key store, through the
// registrations shipped beside the program, and the ways it fails.

#include "CounterServer.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ComServerTable.h"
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

// Each test gets a new program folder holding the counter server, and a machine store on a file of
// its own. That store is not the default one the server registers itself in, so a class is unknown
// to it until a test registers the class there.
class Com : public testing::Test {
protected:
    void SetUp() override
    {
        program = fs::canonical(qarn::test::MakeTempFolder("program"));
        qarn::platform::SetProgramFolder(program);
        qarn::platform::ClearInstallFolders();
        // The copy takes the Linux form of the name: a request for "CounterServer.dll" is looked
        // up as "libCounterServer.so".
        fs::copy_file(QARN_COM_SERVER_FILE, program / "libCounterServer.so");
    }
    void TearDown() override
    {
        // The program folder is set through a free function and outlives the fixture, so it is
        // emptied here or a later test would still look in this test's folder.
        qarn::platform::SetProgramFolder({});
        qarn::platform::ClearInstallFolders();
    }

    // Creates the counter, adds 5 through a by-reference block, reads back.
    static int32_t UseCounter(qarn::com::ComActivator& activator, HRESULT* result = nullptr)
    {
        ComPtr<ICounter> counter;
        const HRESULT hr = activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid,
                                                      counter.Out());
        // Written before the early return, so the caller sees the failure code too.
        if (result)
            *result = hr;
        // -1 marks a failure; a new counter that works gives 0 + 5 = 5.
        if (!Succeeded(hr) || !counter)
            return -1;
        AddBlock block{5};
        EXPECT_EQ(counter->Add(ByReference(&block)), S_OK);
        // An empty Variant holds no block, so Add returns before touching the total, which stays
        // at 5.
        EXPECT_EQ(counter->Add(Variant{}), E_INVALIDARG) << "only a by-reference block is read";
        int32_t total = 0;
        counter->Total(&total);
        return total;
    }

    fs::path program;
    // Members are built before SetUp runs, so the store exists before the program folder is set.
    KeyStore machine{Hive::LocalMachine, qarn::test::MakeTempFolder("store") / "HKLM.reg"};
};

TEST_F(Com, ServerRegistersItselfInTheKeyStore)
{
    qarn::com::ComActivator activator(machine, program);
    HRESULT hr = 0;
    // The server file is already in the program folder, yet creation fails: the file alone does
    // not make the class known.
    EXPECT_EQ(UseCounter(activator, &hr), -1);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);

    std::optional<qarn::platform::Module> server = qarn::platform::Module::Load("CounterServer.dll");
    ASSERT_TRUE(server);
    // Opened before the server registers itself through a KeyStore of its own, so the lookups
    // below depend on one store object seeing what another wrote.
    KeyStore defaultStore(Hive::LocalMachine);
    ASSERT_EQ(server->Function<DllRegisterServerFn>("DllRegisterServer")(), S_OK);
    qarn::com::ComActivator registered(defaultStore, program);
    ASSERT_TRUE(registered.FindServer(kCounterClass));
    // The server registers the path of the library it was loaded from, so the name found is the
    // Linux one and not "CounterServer.dll".
    EXPECT_EQ(fs::path(*registered.FindServer(kCounterClass)).filename(), "libCounterServer.so");
    EXPECT_EQ(UseCounter(registered), 5);

    // The register type serves for both exports, as they share one signature: no arguments and an
    // HRESULT.
    ASSERT_EQ(server->Function<DllRegisterServerFn>("DllUnregisterServer")(), S_OK);
    // The same activator found the class a moment ago, so an answer remembered from then would
    // fail here.
    EXPECT_FALSE(registered.FindServer(kCounterClass));
}

TEST_F(Com, ShippedRegistrationsServeWhenTheStoreHasNone)
{
    // The activator is given only the program folder and has to find Classes.reg there itself; the
    // machine store stays without the class.
    KeyStore shipped(Hive::LocalMachine, program / "Classes.reg");
    ASSERT_TRUE(qarn::com::RegisterServerClass(shipped, kCounterClass, "CounterServer.dll"));
    qarn::com::ComActivator activator(machine, program);
    EXPECT_EQ(UseCounter(activator), 5);
    // If the first object were handed out again, its total would read 5 + 5 = 10.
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
    // Each pass registers the same class again, so the new server name has to replace the last
    // one. In the third row the server file exists and could be loaded; only the requested context
    // makes it fail.
    for (const auto& c : cases) {
        ASSERT_TRUE(qarn::com::RegisterServerClass(machine, kCounterClass, c.server));
        qarn::com::ComActivator activator(machine, program);
        // Starts as a non-null address, so the null check below proves that the failed call
        // cleared it.
        void* out = &activator;
        EXPECT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, c.context, ICounter::kIid, &out), c.expected)
            << c.server;
        EXPECT_EQ(out, nullptr);
    }
    qarn::com::ComActivator activator(machine, program);
    ComPtr<IUnknown> object;
    const Guid otherClass{1, 2, 3, {4}};
    // LoadServer is given the file name directly, so no registration is involved. The server is
    // asked for a class it does not serve, and its own refusal comes back.
    EXPECT_EQ(activator.LoadServer("CounterServer.dll", otherClass, nullptr, ICounter::kIid, object.Out()),
              CLASS_E_CLASSNOTAVAILABLE);
    // Here the class matches and only the interface is unknown, which gives a different error from
    // the wrong class above.
    EXPECT_EQ(activator.LoadServer("CounterServer.dll", kCounterClass, nullptr, Guid{9, 9, 9, {9}}, object.Out()),
              E_NOINTERFACE);
    EXPECT_FALSE(object);
}

// An object made in this process, to see its reference counting.
class Probe final : public DispatchObject<ICounter> {
public:
    // The count goes up here and down in the destructor, so it shows how many probes exist at the
    // moment.
    explicit Probe(int& alive) : m_alive(alive) { ++m_alive; }
    ~Probe() override { --m_alive; }
    HRESULT Add(Variant) override { return S_OK; }
    HRESULT Total(int32_t* out) override
    {
        *out = 7;
        return S_OK;
    }

private:
    // A reference, so the test can read the count after the object is gone. The integer must
    // outlive each probe.
    int& m_alive;
};

TEST_F(Com, InProcessClassesAndReferenceCounting)
{
    int alive = 0;
    qarn::com::ComActivator activator(machine, program);
    // The function captures the count by reference, which holds because the count is declared
    // before the activator and so is destroyed after it.
    activator.RegisterInProcess(kCounterClass, [&](IUnknown*, const Guid& iid, void** out) {
        return CreateObject<Probe>(iid, out, alive);
    });
    {
        ComPtr<ICounter> counter;
        ASSERT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid,
                                             counter.Out()),
                  S_OK);
        EXPECT_EQ(alive, 1);
        ComPtr<IDispatch> dispatch;
        // The query takes a second reference to the same object. Resetting it below leaves the
        // first one, so the probe must still be alive.
        EXPECT_EQ(counter->QueryInterface(IID_IDispatch, dispatch.Out()), S_OK);
        EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_NOTIMPL);
        ComPtr<IUnknown> factory;
        EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, factory.Out()), E_NOINTERFACE);
        dispatch.Reset();
        EXPECT_EQ(alive, 1);
    }
    // Leaving the block released the last reference, and that must have destroyed the probe.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(activator.CoCreateInstance(kCounterClass, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, nullptr),
              E_POINTER);
    // With 8-byte pointers this is 16 bytes, with 4-byte pointers 12.
    EXPECT_EQ(sizeof(Variant), 8 + sizeof(void*));
    EXPECT_EQ(ByReference(&alive).vt, 0x4009);
}

} // namespace

namespace {

// The same value as kTableRowClass, which the counter server also answers for; the fallback test
// below relies on that to get a real object.
const Guid kOrrindelClass{0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}};
const Guid kImageSaveClass{0x3A5DFE62, 0x61C7, 0x11D3, {0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}};

TEST(ComServerTable, RowsAndLookups)
{
    // An exact count, so adding or removing a table row means changing this number.
    ASSERT_EQ(qarn::com::ComServerTable().size(), 13u);
    struct {
        Guid clsid;
        const char* expected; // null: no row
    } const cases[] = {
        {kOrrindelClass, "Orrindel.dll"}, // row 1 repeats the class and is never chosen
        {*Guid::Parse("{0B2A4B02-98AB-4C8D-9723-C112D634C0A4}"), "Ostrevan.dll"},
        {*Guid::Parse("{C9A10C93-9288-4B74-8CAA-BE650166C9DE}"), "NORVATCodecWrapper.dll"},
        {*Guid::Parse("{4096D92A-F1B0-4E1D-AFC5-A49A19837336}"), "Glissand.dll"},
        {kImageSaveClass, nullptr},
    };
    for (const auto& c : cases) {
        // A failed lookup must leave the caller's string alone, which the starting text makes
        // visible.
        std::string name = "untouched";
        EXPECT_EQ(qarn::com::LookupComServer(c.clsid, &name), c.expected != nullptr) << c.clsid.ToString();
        EXPECT_EQ(name, c.expected ? c.expected : "untouched");
    }
}

TEST_F(Com, CreateComObjectRegisteredFirstThenTheTable)
{
    using qarn::com::ComServerHold;
    using qarn::com::CreateComObject;
    using qarn::com::ReleaseComServer;
    std::vector<std::string> asked;
    fs::path answer;
    // Stands in for the program-file search: it notes each name asked for and returns whatever
    // path the current case has put in answer.
    auto find = [&](std::string_view name) {
        asked.emplace_back(name);
        return answer;
    };

    // A registered class: no table, no module kept.
    ASSERT_TRUE(qarn::com::RegisterServerClass(machine, kCounterClass, "CounterServer.dll"));
    qarn::com::ComActivator activator(machine, program);
    {
        // Declared before the counter, so the counter is destroyed first.
        ComServerHold hold;
        ComPtr<ICounter> counter;
        EXPECT_EQ(CreateComObject(activator, kCounterClass, nullptr, ICounter::kIid, counter.Out(), &hold, find), S_OK);
        ASSERT_TRUE(counter);
        EXPECT_FALSE(hold.module);
        EXPECT_EQ(hold.factory, nullptr);
        EXPECT_TRUE(asked.empty());
    }

    // Unregistered classes: the table's file through the program-file search.
    fs::copy_file(QARN_TEST_MODULE_FILE, program / "libQarnTestModule.so");
    // The module is kept once it loads, even if no object comes of it, as in the last two rows.
    // Without DllGetClassObject the result is S_FALSE; a server that refuses the class has its own
    // error passed on.
    struct {
        Guid clsid;
        fs::path found;
        HRESULT expected;
        bool moduleKept;
        const char* askedFor; // null: the search is not asked
    } const cases[] = {
        {kImageSaveClass, {}, S_FALSE, false, nullptr}, // no row
        {kOrrindelClass, {}, S_FALSE, false, "Orrindel.dll"}, // no file
        {kOrrindelClass, program / "libNotThere.so", S_FALSE, false, "Orrindel.dll"}, // does not load
        {kOrrindelClass, program / "libQarnTestModule.so", S_FALSE, true, "Orrindel.dll"}, // no DllGetClassObject
        {*Guid::Parse("{0B2A4B02-98AB-4C8D-9723-C112D634C0A4}"), program / "libCounterServer.so",
         CLASS_E_CLASSNOTAVAILABLE, true, "Ostrevan.dll"}, // the server lacks the class
    };
    for (const auto& c : cases) {
        asked.clear();
        answer = c.found;
        ComServerHold hold;
        void* out = &hold;
        // S_FALSE counts as a success code although no object was made, so callers must check the
        // pointer as well as the result.
        EXPECT_EQ(CreateComObject(activator, c.clsid, nullptr, ICounter::kIid, &out, &hold, find), c.expected)
            << c.found;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(bool(hold.module), c.moduleKept) << c.found;
        EXPECT_EQ(asked, c.askedFor ? std::vector<std::string>{c.askedFor} : std::vector<std::string>{});
        // Also called for the rows where nothing was loaded, so releasing an empty hold has to
        // work.
        ReleaseComServer(hold);
        EXPECT_FALSE(hold.module);
    }

    // The table's server found and made: its factory and module are kept
    // until the object is released.
    answer = program / "libCounterServer.so";
    ComServerHold hold;
    ComPtr<ICounter> counter;
    // The table names Orrindel.dll, but the search answers with the counter server's file, and
    // that file is the one loaded.
    ASSERT_EQ(CreateComObject(activator, kOrrindelClass, nullptr, ICounter::kIid, counter.Out(), &hold, find), S_OK);
    EXPECT_TRUE(hold.module);
    EXPECT_NE(hold.factory, nullptr);
    AddBlock block{3};
    EXPECT_EQ(counter->Add(ByReference(&block)), S_OK);
    int32_t total = 0;
    counter->Total(&total);
    EXPECT_EQ(total, 3);
    // The object goes before its module, because its Release code lives in that library and must
    // not run after an unload.
    counter.Reset();
    ReleaseComServer(hold);
    EXPECT_EQ(hold.factory, nullptr);
}

} // namespace
