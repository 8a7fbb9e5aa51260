#pragma once

// The "CD Search" option's services over the drives: "CDSearch" of the
// viewer.ini in "QarnTech\Bin" on the current directory's drive, and the
// CD-ROM drives c..z. The disc query is the backup dialog's, given by the
// view.

#include "Platform/Volumes.h"
#include "Viewer/shell/view/OptionSheet.h"

#include <functional>

namespace qarn::view {

class CdSearchStore : public CdSearchServices {
public:
    using Refusal = std::function<void(const std::string&)>;
    CdSearchStore(const qarn::platform::Volumes& volumes, std::string currentDir, Refusal refuse);

    void WriteCdSearch(const std::string& value) override;
    std::string CdDriveLetters() override;
    bool MediaReady(const std::string& cdDrives) override;
    void Refuse(const std::string& text) override { m_refuse(text); }
    // The disc query of the backup dialog; without one no drive holds media.
    void SetMediaQuery(std::function<bool(const std::string&)> query) { m_mediaQuery = std::move(query); }

    // "X:\QarnTech\Bin\viewer.ini" on the current directory's drive.
    std::string IniPath() const;

private:
    const qarn::platform::Volumes& m_volumes;
    std::string m_currentDir;
    Refusal m_refuse;
    std::function<bool(const std::string&)> m_mediaQuery;
};

} // namespace qarn::view
