/*
 * Turns the play state's print choice into channels, records their pages at the target's pixel
 * size and plays them, either inside the preview or straight onto a printer.
 */
#include "Viewer/shell/printing/PrintImageCommand.h"

#include "Viewer/shell/commands/PrintPages.h"
#include "Viewer/state/PlayState.h"

#include <QPrinter>

namespace qarn::printing {

std::vector<int> PrintImageCommand::ChosenChannels() const
{
    return commands::PrintedChannels(m_deps.state.printChannels, m_deps.state.nPrintCount, m_deps.channelCount);
}

bool PrintImageCommand::OnPrintImage()
{
    // The count is read last because the dialog fills it.
    if (!m_deps.runDialog || !m_deps.runDialog() || m_deps.state.nPrintCount == 0) {
        return false;
    }
    return OnPrintPreview();
}

bool PrintImageCommand::OnPrintPreview()
{
    const std::vector<int> channels = ChosenChannels();
    if (channels.empty()) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The preview may ask for its pages more than once, so each request records them anew for the
    // target's current size.
    return m_deps.preview.ShowPrintPreview(printer, [this, &channels](QPrinter& target) {
        PlayPages(target, RecordPicturePages(channels, m_deps.sites, QSize(target.width(), target.height())));
    });
}

int PrintImageCommand::OnFilePrint(bool direct)
{
    // Set before the printer is chosen, so Printing() is also true while that dialog is open.
    m_printing = true;
    int printed = 0;
    const std::vector<int> channels = ChosenChannels();
    QPrinter printer(QPrinter::HighResolution);
    // With no channels the printer is not even asked for.
    if (!channels.empty() && m_deps.choosePrinter && m_deps.choosePrinter(printer, !direct)) {
        printed = PlayPages(printer, RecordPicturePages(channels, m_deps.sites, QSize(printer.width(), printer.height())));
    }
    m_printing = false;
    return printed;
}

} // namespace qarn::printing
