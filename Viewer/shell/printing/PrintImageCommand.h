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
inline constexpr int kPrintPreviewCommand = 57609;

// Runs the print dialog modally: it fills the play state's print choice;
// false when it was cancelled.
using RunPrintDialog = std::function<bool()>;

struct PrintImageDeps {
    PlayState& state;
    int channelCount;
    RunPrintDialog runDialog;
    IPrintPreviewPrompter& preview;
    IPictureSites& sites;
};

class PrintImageCommand {
public:
    explicit PrintImageCommand(PrintImageDeps deps) : m_deps(std::move(deps)) {}

    // True when the preview was shown and printed.
    bool OnPrintImage();
    // The preview of the current choice (the framework's print preview).
    bool OnPrintPreview();
    // The channels printed, one page each, in the dialog's order.
    std::vector<int> ChosenChannels() const;

private:
    PrintImageDeps m_deps;
};

} // namespace qarn::printing
