/*
 * Creates an object through the activator or, failing that, through a fixed list of class ids and
 * file names. On the second path LookupComServer gives the name, the caller's `find` turns it into
 * a path, and the loaded module and its factory go into the caller's hold. ReleaseComServer
 * empties that hold and must come after the object's last Release, because the object's code lives
 * in the module.
 */
#include "Platform/Com/ComServerTable.h"

#include <cstring>
#include <utility>

namespace qarn::com {

namespace {

constexpr Guid G(uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4)
{
    Guid g{d1, d2, d3, {}};
    for (size_t i = 0; i < 8; ++i)
        g.data4[i] = d4[i];
    return g;
}

} // namespace

const std::array<ComServerRow, 13>& ComServerTable()
{
    // Row 1 repeats row 0's class, so it is never chosen: kept as shipped.
    static const std::array<ComServerRow, 13> rows{{
        {G(0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}), "Orrindel.dll"},
        {G(0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}), "Kestavin.dll"},
        {G(0x0B2A4B02, 0x98AB, 0x4C8D, {0x97, 0x23, 0xC1, 0x12, 0xD6, 0x34, 0xC0, 0xA4}), "Ostrevan.dll"},
        {G(0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}), "Merrisk.dll"},
        {G(0x08B23784, 0x9405, 0x406F, {0x9E, 0xDA, 0x51, 0xDC, 0xD7, 0xB2, 0xB4, 0x92}), "Pilvaro.dll"},
        {G(0x2B964F02, 0xB513, 0x422F, {0x83, 0x23, 0xD8, 0xA4, 0xB2, 0x04, 0x1F, 0xDD}), "Questrin.dll"},
        {G(0x3602426E, 0x88F6, 0x41B3, {0xB6, 0x7D, 0xB4, 0x67, 0x19, 0xBB, 0xF8, 0xB5}), "NorvatFilter.dll"},
        {G(0xC9AD808F, 0x97EC, 0x43A2, {0x99, 0x94, 0xFA, 0x4D, 0x92, 0x81, 0x32, 0x35}), "Quellis.dll"},
        {G(0x9ABB63F8, 0x9524, 0x49EA, {0x9A, 0x4B, 0xDC, 0xF9, 0xA9, 0x97, 0x0B, 0x83}), "Nimbrel.dll"},
        {G(0xC2619019, 0x36CB, 0x4D80, {0xB8, 0xDF, 0xDC, 0xF2, 0x1E, 0xBD, 0xEB, 0xA6}), "Selvarin.dll"},
        {G(0xC7365765, 0xDDCC, 0x47CA, {0xA4, 0x59, 0xC6, 0x5B, 0xA5, 0x96, 0xE4, 0xFB}), "Tarquel.dll"},
        {G(0xC9A10C93, 0x9288, 0x4B74, {0x8C, 0xAA, 0xBE, 0x65, 0x01, 0x66, 0xC9, 0xDE}), "NORVATCodecWrapper.dll"},
        {G(0x4096D92A, 0xF1B0, 0x4E1D, {0xAF, 0xC5, 0xA4, 0x9A, 0x19, 0x83, 0x73, 0x36}), "Glissand.dll"},
    }};
    return rows;
}

bool LookupComServer(const Guid& clsid, std::string* name)
{
    // A null `name` is allowed and makes this a plain test of whether the class has a row.
    for (const ComServerRow& row : ComServerTable()) {
        if (row.clsid == clsid) {
            if (name)
                name->assign(row.file, strnlen(row.file, 259));
            return true;
        }
    }
    return false;
}

HRESULT CreateComObject(ComActivator& activator, const Guid& clsid, IUnknown* outer, const Guid& iid, void** out,
                        ComServerHold* hold, const FindProgramCode& find)
{
    if (!out || !hold)
        return E_POINTER;
    // Anything but S_OK leads to the table, even a registered server's own failure. `out` is
    // cleared again because that attempt may have written to it.
    if (activator.CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, iid, out) == S_OK)
        return S_OK;
    *out = nullptr;
    std::string name;
    // The result is not needed: without a row `name` stays empty, which gives an empty path just
    // as a missing `find` does.
    LookupComServer(clsid, &name);
    const std::filesystem::path path = name.empty() || !find ? std::filesystem::path() : find(name);
    if (path.empty())
        return S_FALSE;
    std::optional<platform::Module> module = platform::Module::Load(path.string());
    if (!module)
        return S_FALSE;
    // The module moves into the hold before its code is called, since the factory and the object
    // need it after this function returns.
    hold->module = std::move(module);
    auto* getClassObject = hold->module->Function<DllGetClassObjectFn>("DllGetClassObject");
    if (!getClassObject)
        return S_FALSE;
    IClassFactory* factory = nullptr;
    const HRESULT got = getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (!Succeeded(got) || !factory)
        return Succeeded(got) ? E_FAIL : got;
    hold->factory = factory;
    // Unlike in LoadServer, the factory is not released here: the hold owns that reference.
    return factory->CreateInstance(outer, iid, out);
}

void ReleaseComServer(ComServerHold& hold)
{
    // Release runs code inside the module, so it comes before the reset. The exchange leaves null
    // behind, so a second call does nothing.
    if (IClassFactory* factory = std::exchange(hold.factory, nullptr))
        factory->Release();
    hold.module.reset();
}

} // namespace qarn::com
