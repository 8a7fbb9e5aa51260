#pragma once
// What the archive shows while the view loads a day: the please-wait window
// with its progress bar, and the archive's messages in a box, both in the
// user-interface language.

#include "Platform/Prompter.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/playback/archive/ArchiveUi.h"

#include <memory>

class CProcessing;
class QWidget;

namespace qarn::viewqt {

class ViewArchiveUi final : public qarn::playback::ArchiveUi {
public:
    ViewArchiveUi(QWidget& view, qarn::platform::Prompter& prompter);
    ~ViewArchiveUi() override;

    void ShowMessage(int stringId, const std::string& englishText) override;
    void ShowProgress() override;
    void SetProgress(int percent) override;
    void HideProgress() override;

    // How often the please-wait window was shown.
    int ProgressShown() const { return m_shown; }

private:
    QWidget& m_view;
    qarn::platform::Prompter& m_prompter;
    qarn::lang::StringTable m_strings;
    std::unique_ptr<CProcessing> m_processing;
    int m_shown = 0;
};

} // namespace qarn::viewqt
