#pragma once
// The view's binding of the burner library "NorvatBurnDll.dll": the module,
// loaded once when the view is built, and its eighteen functions, bound by
// name at every burner set-up. One forwarding member per function; calling
// one that is not bound gives kBurnFailure.

#include "Outside/NorvatBurn/NorvatBurnApi.h"
#include "Platform/Modules.h"

#include <optional>

namespace qarn::platform {
class Prompter;
}

namespace qarn::exporting {

class CBurnEngineDll {
public:
    // The library's functions by name.
    struct Functions {
        burn::StartBurnEngineFn* startBurnEngine = nullptr;
        burn::GetNumberOfInstalledBurnAPIFn* getNumberOfInstalledBurnAPI = nullptr;
        burn::GetBurnAPIDetailsFn* getBurnAPIDetails = nullptr;
        burn::InitBurnAPIFn* initBurnAPI = nullptr;
        burn::GetNumberOfBurnersFn* getNumberOfBurners = nullptr;
        burn::GetBurnerInformationFn* getBurnerInformation = nullptr;
        burn::SetActiveBurnerFn* setActiveBurner = nullptr;
        burn::GetMediaInformationFn* getMediaInformation = nullptr;
        burn::FormatDISCFn* formatDISC = nullptr;
        burn::GetFormatStatusFn* getFormatStatus = nullptr;
        burn::SetBurnPropertiesFn* setBurnProperties = nullptr;
        burn::BurnDiscFn* burnDisc = nullptr;
        burn::BurnDiscExFn* burnDiscEx = nullptr;
        burn::BurnStatusFn* burnStatus = nullptr;
        burn::AbortBurnProcessFn* abortBurnProcess = nullptr;
        burn::EjectDISCFn* ejectDISC = nullptr;
        burn::UnInitBurnAPIFn* unInitBurnAPI = nullptr;
        burn::StopBurnEngineFn* stopBurnEngine = nullptr;
    };


    CBurnEngineDll() = default;
    CBurnEngineDll(const CBurnEngineDll&) = delete;
    CBurnEngineDll& operator=(const CBurnEngineDll&) = delete;

    // Takes the loaded library (the view loads it through its program
    // files); without one, "Unable to load NorvatBurnDll.dll!" is shown and
    // the binding stays empty.
    void Load(std::optional<platform::Module> module, platform::Prompter& prompter);
    // Binds the eighteen functions; false (and the library released) when
    // any one is missing or nothing is loaded.
    bool BindFunctions();
    // Takes a table of functions in place of a loaded library (tests script
    // the library this way); BindFunctions then checks and takes it.
    void LoadTable(const Functions& table) { m_module.reset(); m_table = table; }
    bool IsLoaded() const { return m_module.has_value() || m_table.has_value(); }
    bool IsBound() const { return m_bound; }

    burn::BurnResult StartBurnEngine(int32_t* engine) const;
    burn::BurnResult GetNumberOfInstalledBurnAPI(int32_t engine, int32_t* count) const;
    burn::BurnResult GetBurnAPIDetails(int32_t engine, void* apiInfo) const;
    burn::BurnResult InitBurnAPI(int32_t apiId, int32_t engine, int32_t a, int32_t b, int32_t c) const;
    burn::BurnResult GetNumberOfBurners(int32_t engine, int32_t* count) const;
    burn::BurnResult GetBurnerInformation(int32_t engine, void* burnerInfo) const;
    burn::BurnResult SetActiveBurner(int32_t engine, int32_t index) const;
    burn::BurnResult GetMediaInformation(int32_t engine, void* mediaInfo) const;
    burn::BurnResult FormatDISC(int32_t engine, int32_t flag) const;
    burn::BurnResult GetFormatStatus(int32_t engine, void* formatStatus) const;
    burn::BurnResult SetBurnProperties(int32_t engine, void* properties) const;
    burn::BurnResult BurnDisc(int32_t a, int32_t b, int32_t c) const;
    burn::BurnResult BurnDiscEx(int32_t engine, void* entries, int32_t count) const;
    burn::BurnResult BurnStatus(int32_t engine, void* burnStatus) const;
    burn::BurnResult AbortBurnProcess(int32_t engine) const;
    burn::BurnResult EjectDISC(int32_t engine, int32_t flag) const;
    burn::BurnResult UnInitBurnAPI(int32_t engine) const;
    burn::BurnResult StopBurnEngine(int32_t engine) const;

private:

    std::optional<platform::Module> m_module;
    std::optional<Functions> m_table;
    Functions m_fn;
    bool m_bound = false;
};

} // namespace qarn::exporting
