// The eighteen C functions of "NorvatBurnDll.dll". Every one catches
// everything: no exception leaves the library.

#include "Outside/NorvatBurn/BurnEngine.h"
#include "Outside/NorvatBurn/NorvatBurnApi.h"

#include <cstring>

using namespace qarn::burn;

namespace {

// Built on the first call; C++ makes that construction happen once even when threads race for it.
EngineTable& Engines()
{
    static EngineTable table; // the library's engines, for the life of the process
    return table;
}

// A C++ exception must not pass through C callers, so whatever body throws comes back as
// kBurnDllException.
template <typename F> BurnResult Guard(F&& body)
{
    try {
        return body();
    } catch (...) {
        return kBurnDllException;
    }
}

// The local shared_ptr keeps the engine alive until body returns, even if StopBurnEngine removes
// the handle meanwhile. An unknown handle gives kBurnNotInitialized before body can check its
// pointers, so that code wins over a null argument.
template <typename F> BurnResult WithEngine(int32_t handle, F&& body)
{
    return Guard([&] {
        const auto engine = Engines().Find(handle);
        return engine ? body(*engine) : kBurnNotInitialized;
    });
}

} // namespace

// Plain C names, kept visible even when the library is built with hidden symbols by default.
#define NORVAT_BURN_EXPORT extern "C" __attribute__((visibility("default")))

NORVAT_BURN_EXPORT BurnResult StartBurnEngine(int32_t* engine)
{
    return Guard([&] {
        // Checked before Start, so a null pointer does not leave behind an engine whose handle
        // nobody knows.
        if (!engine)
            return kBurnFailure;
        *engine = Engines().Start();
        return kBurnSuccess;
    });
}

NORVAT_BURN_EXPORT BurnResult GetNumberOfInstalledBurnAPI(int32_t engine, int32_t* count)
{
    return WithEngine(engine, [&](BurnEngine&) {
        if (!count)
            return kBurnFailure;
        *count = 1;
        return kBurnSuccess;
    });
}

NORVAT_BURN_EXPORT BurnResult GetBurnAPIDetails(int32_t engine, void* apiInfo)
{
    return WithEngine(engine, [&](BurnEngine&) {
        if (!apiInfo)
            return kBurnFailure;
        const int32_t id = kBurnApiId;
        std::memcpy(apiInfo, &id, sizeof id);
        return kBurnSuccess;
    });
}

// The API id comes first here and the engine handle second; the last three arguments are ignored.
NORVAT_BURN_EXPORT BurnResult InitBurnAPI(int32_t apiId, int32_t engine, int32_t, int32_t, int32_t)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.InitApi(apiId); });
}

NORVAT_BURN_EXPORT BurnResult GetNumberOfBurners(int32_t engine, int32_t* count)
{
    return WithEngine(engine, [&](BurnEngine& e) { return count ? e.BurnerCount(*count) : kBurnFailure; });
}

// The buffer must have room for as many records as GetNumberOfBurners reports, since no size is
// passed.
NORVAT_BURN_EXPORT BurnResult GetBurnerInformation(int32_t engine, void* burnerInfo)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return burnerInfo ? e.FillBurnerInfo(static_cast<uint8_t*>(burnerInfo)) : kBurnFailure;
    });
}

NORVAT_BURN_EXPORT BurnResult SetActiveBurner(int32_t engine, int32_t index)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.SetActive(index); });
}

NORVAT_BURN_EXPORT BurnResult GetMediaInformation(int32_t engine, void* mediaInfo)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return mediaInfo ? e.MediaInfo(static_cast<uint8_t*>(mediaInfo)) : kBurnFailure;
    });
}

NORVAT_BURN_EXPORT BurnResult FormatDISC(int32_t engine, int32_t)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.Format(); });
}

NORVAT_BURN_EXPORT BurnResult GetFormatStatus(int32_t engine, void* formatStatus)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return formatStatus ? e.FormatPercent(static_cast<uint8_t*>(formatStatus)) : kBurnFailure;
    });
}

NORVAT_BURN_EXPORT BurnResult SetBurnProperties(int32_t engine, void* properties)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return properties ? e.SetProperties(static_cast<const uint8_t*>(properties)) : kBurnFailure;
    });
}

// Answers without looking at any handle; burning goes through BurnDiscEx.
NORVAT_BURN_EXPORT BurnResult BurnDisc(int32_t, int32_t, int32_t)
{
    return kBurnNotSupported;
}

// Null entries count as an empty list and give the code that Burn returns for a count of zero or
// less.
NORVAT_BURN_EXPORT BurnResult BurnDiscEx(int32_t engine, void* entries, int32_t count)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return entries ? e.Burn(static_cast<const uint8_t*>(entries), count) : kBurnNoItems;
    });
}

NORVAT_BURN_EXPORT BurnResult BurnStatus(int32_t engine, void* burnStatus)
{
    return WithEngine(engine, [&](BurnEngine& e) {
        return burnStatus ? e.BurnPercent(static_cast<uint8_t*>(burnStatus)) : kBurnFailure;
    });
}

NORVAT_BURN_EXPORT BurnResult AbortBurnProcess(int32_t engine)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.Abort(); });
}

NORVAT_BURN_EXPORT BurnResult EjectDISC(int32_t engine, int32_t)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.Eject(); });
}

// The handle stays valid, so InitBurnAPI may follow on the same engine and build its burner list
// afresh.
NORVAT_BURN_EXPORT BurnResult UnInitBurnAPI(int32_t engine)
{
    return WithEngine(engine, [&](BurnEngine& e) { return e.UnInitApi(); });
}

// Removes the handle itself, so it needs Guard and not WithEngine. A second stop of the same
// handle returns kBurnNotInitialized; a burn under way is not aborted and keeps its engine until
// it returns.
NORVAT_BURN_EXPORT BurnResult StopBurnEngine(int32_t engine)
{
    return Guard([&] { return Engines().Stop(engine) ? kBurnSuccess : kBurnNotInitialized; });
}
