#pragma once
// One engine of the burner library: its API state, its burners (the CD-ROM
// drives of the drive table that have a burner address, each named by its
// root "F:\"), the active burner, the volume label of the next burn, and
// the control of a running burn or format, which status and abort calls
// read from other threads while the burn or format blocks its caller.

#include "Outside/NorvatBurn/BurnDrive.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::burn {

struct Burner {
    std::string root;    // "F:\"
    std::string address; // libburn address
};

class BurnEngine {
public:
    BurnResult InitApi(int32_t apiId);
    BurnResult UnInitApi();
    BurnResult BurnerCount(int32_t& count) const;
    BurnResult FillBurnerInfo(uint8_t* records) const;
    BurnResult SetActive(int32_t index);
    BurnResult MediaInfo(uint8_t* record);
    BurnResult Format();
    BurnResult FormatPercent(uint8_t* record) const;
    BurnResult SetProperties(const uint8_t* record);
    BurnResult Burn(const uint8_t* entries, int32_t count);
    BurnResult BurnPercent(uint8_t* record) const;
    BurnResult Abort();
    BurnResult Eject();

private:
    BurnResult ActiveAddress(std::string& address) const;

    mutable std::mutex m_mutex; // guards the fields below, never held while a drive works
    bool m_apiReady = false;
    std::vector<Burner> m_burners;
    int32_t m_active = 0;
    std::string m_label = "Backup";

    std::atomic<bool> m_burning{false};
    std::atomic<bool> m_formatting{false};
    BurnControl m_burn;
    BurnControl m_format;
};

// The engines by handle; handles start at 1.
class EngineTable {
public:
    int32_t Start();
    std::shared_ptr<BurnEngine> Find(int32_t handle) const;
    bool Stop(int32_t handle);

private:
    mutable std::mutex m_mutex;
    int32_t m_next = 1;
    std::vector<std::pair<int32_t, std::shared_ptr<BurnEngine>>> m_engines;
};

} // namespace qarn::burn
