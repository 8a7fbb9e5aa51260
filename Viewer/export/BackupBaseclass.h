#pragma once
// The burn state every backup and copy page holds, and the steps they share
// to drive the burner library: set-up (bind, engine, API, burners), the
// burner choice, the media query and the teardown.

#include "Outside/NorvatBurn/NorvatBurnApi.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::platform {
class Prompter;
}

namespace qarn::exporting {

class CBurnEngineDll;

struct CBackupBaseclass {
    int32_t m_hBurnEngine = 0;
    std::vector<uint8_t> m_pApiInfo;      // BurnApiInfo[count]
    std::vector<uint8_t> m_pBurnerInfo;   // BurnerInfo[count]
    std::vector<uint8_t> m_pMediaInfo;    // MediaInfo
    std::vector<uint8_t> m_pBurnProps;    // BurnProperties, made by the worker
    std::vector<uint8_t> m_pBurnFiles;    // BurnFileEntry[count], made by the worker
    std::vector<uint8_t> m_pBurnStatus;   // BurnStatusInfo
    std::vector<uint8_t> m_pFormatStatus; // FormatStatus
    std::atomic<int32_t> m_bBurnOk{0};
    CBurnEngineDll* m_pBurnDll = nullptr; // the view's binding

    // The drive roots of the burners the last set-up found ("F:\").
    std::vector<std::string> BurnerRoots() const;
};

// How far a set-up came.
enum class BurnerSetup {
    Failed,    // no engine, or no API ready
    NoBurners, // the API is ready but there is no burner
    Ready,     // burner list read
};

struct BurnerSetupRules {
    // The CD-search page's disc check: no format record, and its own API choice.
    bool discCheck = false;
    // Show the text of a failing API count (the backup dialog does).
    bool showApiCountFailure = false;
};

// The API to initialise from the details of `count` APIs.
int32_t ChooseBurnApi(const std::vector<uint8_t>& apiInfo, int32_t count, bool discCheck);

// Steps 1 to 9 of every set-up; messages through the prompter.
BurnerSetup SetupBurnEngine(CBackupBaseclass& base, platform::Prompter& prompter, const BurnerSetupRules& rules);

// The first burner whose upper-cased root equals `root` (upper-cased), else 0.
int32_t PickBurner(const CBackupBaseclass& base, const std::string& root, size_t burnersToLook);

// The free capacity of the medium in the active burner, in KB; nothing when
// no medium can be read or nothing is bound.
bool QueryMediaKb(CBackupBaseclass& base, int64_t& kb);

// The disc check of the CD-search option: the free KB of the disc in the
// CD-ROM drive named by the first character of `drive`, through an engine
// of its own that it closes again; 0 (and `mediaReady` false) for any
// other drive, no burner or no readable medium.
int64_t CheckDiscMedia(CBurnEngineDll& dll, platform::Prompter& prompter, const std::string& drive, bool& mediaReady);

// UnInit and stop the engine; the records go when the stop succeeded.
void ShutdownBurnEngine(CBackupBaseclass& base);

} // namespace qarn::exporting
