/*
 * Shows the archive's messages and the progress of a load over the view. The please-wait window is
 * built by the first ShowProgress and reused afterwards; until then SetProgress and HideProgress
 * do nothing.
 */
#include "Viewer/shell/viewqt/ViewArchiveUi.h"

#include "Platform/Messages.h"
#include "Viewer/lang/Language.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/skin/dialogs/Processing.h"

namespace qarn::viewqt {

ViewArchiveUi::ViewArchiveUi(QWidget& view, qarn::platform::Prompter& prompter)
    : m_view(view)
    , m_prompter(prompter)
    , m_strings(qarn::lang::StringTable::Load(
          qarn::lang::StringTableFolder(), qarn::lang::UiLanguage::FromProcessLocale().TableCode()))
{
}

// Defined here because deleting the window through its unique_ptr needs the complete CProcessing
// type.
ViewArchiveUi::~ViewArchiveUi() = default;

void ViewArchiveUi::ShowMessage(int stringId, const std::string& englishText)
{
    const std::string text = m_strings.Text(static_cast<uint32_t>(stringId));
    m_prompter.MessageBox(text.empty() ? englishText : text, qarn::shell::kFrameTitle, qarn::platform::MB_OK);
}

void ViewArchiveUi::ShowProgress()
{
    if (!m_processing)
        m_processing = std::make_unique<CProcessing>(ProcessingTextsFor(m_strings), &m_view);
    // The reused window would otherwise open with the last load's percentage.
    m_processing->SetPos(0);
    m_processing->show();
    // The load runs on this thread: the window is drawn before it starts.
    m_processing->repaint();
    ++m_shown;
}

void ViewArchiveUi::SetProgress(int percent)
{
    if (m_processing) {
        m_processing->SetPos(percent);
        // Drawn at once, since an ordinary update would wait for the event loop, which the load
        // holds up.
        m_processing->repaint();
    }
}

void ViewArchiveUi::HideProgress()
{
    if (m_processing)
        m_processing->hide();
}

} // namespace qarn::viewqt
