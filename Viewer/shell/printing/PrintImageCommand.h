#pragma once

// The Print command: the print dialog chooses the cameras; when it ended
// with OK and chose at least one picture, the print preview shows one page
// per chosen camera with its last picture. Entries the dialog left unused
// (-1) and channels outside those in use give no page.

#include "Viewer/shell/printing/PicturePages.h"
#include "Viewer/shell/printing/PrintPreview.h"

#include <functional>
#include <utility>
#include <vector>

struct PlayState;

namespace qarn::printing {

inline constexpr int kPrintImageCommand = 1110;
inline constexpr int kFilePrintCommand = 57607;
inline constexpr int kFilePrintDirectCommand = 57608;
inline constexpr int kPrintPreviewCommand = 57609;

// Runs the print dialog modally: it fills the play state's print choice;
// false when it was cancelled.
using RunPrintDialog = std::function<bool()>;
// Sets the printer up, through the print dialog when asked to; false when
// no printer was chosen.
using ChoosePrinter = std::function<bool(QPrinter& printer, bool showDialog)>;

struct PrintImageDeps {
    PlayState& state;
    int channelCount;
    RunPrintDialog runDialog;
    IPrintPreviewPrompter& preview;
    IPictureSites& sites;
    ChoosePrinter choosePrinter{};
};

class PrintImageCommand {
public:
    explicit PrintImageCommand(PrintImageDeps deps) : m_deps(std::move(deps)) {}

    // True when the preview was shown and printed.
    bool OnPrintImage();
    // The preview of the current choice (the framework's print preview).
    bool OnPrintPreview();
    // The framework's print: the print dialog (none for a direct print),
    // then one page per chosen camera on the printer; the pages printed.
    int OnFilePrint(bool direct);
    // A print of OnFilePrint is under way.
    bool Printing() const { return m_printing; }
    // The channels printed, one page each, in the dialog's order.
    std::vector<int> ChosenChannels() const;

private:
    PrintImageDeps m_deps;
    bool m_printing = false;
};

} // namespace qarn::printing
