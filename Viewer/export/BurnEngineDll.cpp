/*
 * Loads and binds a burner library all or nothing and passes calls on to it. Load takes a module,
 * LoadTable a ready table; each drops what the other left, so BindFunctions has a single source to
 * work from. BindFunctions gathers the pointers in a local copy and hands them to m_fn only when
 * none is missing. The forwarding members read m_fn alone and don't look at m_bound.
 */
#include "Viewer/export/BurnEngineDll.h"

#include "Platform/Prompter.h"

namespace qarn::exporting {

using burn::BurnResult;
using burn::kBurnFailure;

void CBurnEngineDll::Load(std::optional<platform::Module> module, platform::Prompter& prompter)
{
    // The pointers are cleared before the module is replaced, because they may point into the
    // library that the assignment below gives up.
    m_fn = {};
    m_bound = false;
    m_table.reset();
    m_module = std::move(module);
    // A module object that holds no library is dropped as well, since IsLoaded only asks whether
    // m_module has a value.
    if (!m_module || !m_module->IsLoaded()) {
        m_module.reset();
        prompter.MessageBox("Unable to load NorvatBurnDll.dll!", "", platform::MB_OK);
    }
}

bool CBurnEngineDll::BindFunctions()
{
    // Cleared first so that an early return leaves IsBound false; it turns true again only after
    // the full check.
    m_bound = false;
    if (!m_module && !m_table)
        return false;
    // A table is taken as it is; with a module, the lookups below fill each field by its exported
    // name.
    Functions fn = m_table ? *m_table : Functions{};
    if (m_module) {
        const platform::Module& m = *m_module;
    fn.startBurnEngine = m.Function<burn::StartBurnEngineFn>("StartBurnEngine");
    fn.getNumberOfInstalledBurnAPI = m.Function<burn::GetNumberOfInstalledBurnAPIFn>("GetNumberOfInstalledBurnAPI");
    fn.getBurnAPIDetails = m.Function<burn::GetBurnAPIDetailsFn>("GetBurnAPIDetails");
    fn.initBurnAPI = m.Function<burn::InitBurnAPIFn>("InitBurnAPI");
    fn.getNumberOfBurners = m.Function<burn::GetNumberOfBurnersFn>("GetNumberOfBurners");
    fn.getBurnerInformation = m.Function<burn::GetBurnerInformationFn>("GetBurnerInformation");
    fn.setActiveBurner = m.Function<burn::SetActiveBurnerFn>("SetActiveBurner");
    fn.getMediaInformation = m.Function<burn::GetMediaInformationFn>("GetMediaInformation");
    fn.formatDISC = m.Function<burn::FormatDISCFn>("FormatDISC");
    fn.getFormatStatus = m.Function<burn::GetFormatStatusFn>("GetFormatStatus");
    fn.setBurnProperties = m.Function<burn::SetBurnPropertiesFn>("SetBurnProperties");
    fn.burnDisc = m.Function<burn::BurnDiscFn>("BurnDisc");
    fn.burnDiscEx = m.Function<burn::BurnDiscExFn>("BurnDiscEx");
    fn.burnStatus = m.Function<burn::BurnStatusFn>("BurnStatus");
    fn.abortBurnProcess = m.Function<burn::AbortBurnProcessFn>("AbortBurnProcess");
    fn.ejectDISC = m.Function<burn::EjectDISCFn>("EjectDISC");
    fn.unInitBurnAPI = m.Function<burn::UnInitBurnAPIFn>("UnInitBurnAPI");
    fn.stopBurnEngine = m.Function<burn::StopBurnEngineFn>("StopBurnEngine");
    }
    // One null pointer is enough to refuse the whole set, and a table is held to the same check as
    // a library.
    const bool all = fn.startBurnEngine && fn.getNumberOfInstalledBurnAPI && fn.getBurnAPIDetails && fn.initBurnAPI &&
                     fn.getNumberOfBurners && fn.getBurnerInformation && fn.setActiveBurner &&
                     fn.getMediaInformation && fn.formatDISC && fn.getFormatStatus && fn.setBurnProperties &&
                     fn.burnDisc && fn.burnDiscEx && fn.burnStatus && fn.abortBurnProcess && fn.ejectDISC &&
                     fn.unInitBurnAPI && fn.stopBurnEngine;
    if (!all) {
        // Pointers from an earlier successful binding go before the library does. With both
        // sources released, another BindFunctions gives false until Load or LoadTable is called
        // again.
        m_fn = {};
        m_module.reset();
        m_table.reset();
        return false;
    }
    m_fn = fn;
    m_bound = true;
    return true;
}

// Expands to a return statement, so it has to be the last thing in a member. The null test runs at
// every call, and the arguments are passed on unchecked and in the order given.
#define QARN_FORWARD(field, ...) return m_fn.field ? m_fn.field(__VA_ARGS__) : kBurnFailure

BurnResult CBurnEngineDll::StartBurnEngine(int32_t* engine) const { QARN_FORWARD(startBurnEngine, engine); }
BurnResult CBurnEngineDll::GetNumberOfInstalledBurnAPI(int32_t engine, int32_t* count) const
{
    QARN_FORWARD(getNumberOfInstalledBurnAPI, engine, count);
}
BurnResult CBurnEngineDll::GetBurnAPIDetails(int32_t engine, void* apiInfo) const
{
    QARN_FORWARD(getBurnAPIDetails, engine, apiInfo);
}
// The API id comes first here and the engine second, while the other members that take an engine
// have it first.
BurnResult CBurnEngineDll::InitBurnAPI(int32_t apiId, int32_t engine, int32_t a, int32_t b, int32_t c) const
{
    QARN_FORWARD(initBurnAPI, apiId, engine, a, b, c);
}
BurnResult CBurnEngineDll::GetNumberOfBurners(int32_t engine, int32_t* count) const
{
    QARN_FORWARD(getNumberOfBurners, engine, count);
}
// The record is passed untyped and without a size, so the caller must supply the structure the
// library expects; the same holds for the other void* parameters.
BurnResult CBurnEngineDll::GetBurnerInformation(int32_t engine, void* burnerInfo) const
{
    QARN_FORWARD(getBurnerInformation, engine, burnerInfo);
}
BurnResult CBurnEngineDll::SetActiveBurner(int32_t engine, int32_t index) const
{
    QARN_FORWARD(setActiveBurner, engine, index);
}
BurnResult CBurnEngineDll::GetMediaInformation(int32_t engine, void* mediaInfo) const
{
    QARN_FORWARD(getMediaInformation, engine, mediaInfo);
}
BurnResult CBurnEngineDll::FormatDISC(int32_t engine, int32_t flag) const { QARN_FORWARD(formatDISC, engine, flag); }
BurnResult CBurnEngineDll::GetFormatStatus(int32_t engine, void* formatStatus) const
{
    QARN_FORWARD(getFormatStatus, engine, formatStatus);
}
BurnResult CBurnEngineDll::SetBurnProperties(int32_t engine, void* properties) const
{
    QARN_FORWARD(setBurnProperties, engine, properties);
}
BurnResult CBurnEngineDll::BurnDisc(int32_t a, int32_t b, int32_t c) const { QARN_FORWARD(burnDisc, a, b, c); }
// The count must match the entries the pointer leads to, as nothing here compares them.
BurnResult CBurnEngineDll::BurnDiscEx(int32_t engine, void* entries, int32_t count) const
{
    QARN_FORWARD(burnDiscEx, engine, entries, count);
}
BurnResult CBurnEngineDll::BurnStatus(int32_t engine, void* burnStatus) const
{
    QARN_FORWARD(burnStatus, engine, burnStatus);
}
BurnResult CBurnEngineDll::AbortBurnProcess(int32_t engine) const { QARN_FORWARD(abortBurnProcess, engine); }
BurnResult CBurnEngineDll::EjectDISC(int32_t engine, int32_t flag) const { QARN_FORWARD(ejectDISC, engine, flag); }
BurnResult CBurnEngineDll::UnInitBurnAPI(int32_t engine) const { QARN_FORWARD(unInitBurnAPI, engine); }
BurnResult CBurnEngineDll::StopBurnEngine(int32_t engine) const { QARN_FORWARD(stopBurnEngine, engine); }

#undef QARN_FORWARD

} // namespace qarn::exporting
