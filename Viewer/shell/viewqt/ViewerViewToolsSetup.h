#pragma once

// What the view's Tools commands are given from outside the view: the start
// parameters and program variants the Tools menu reads, where the outside
// programs are found and how they start, the drives Power cleans, and the
// dialogs. Everything left out takes the program's own.

#include "Viewer/shell/commands/MotionSearch.h"
#include "Viewer/shell/commands/ProgramStarter.h"

#include <filesystem>

namespace qarn::platform {
class Volumes;
}

namespace qarn::viewqt {

class IToolsDialogs;

struct ViewerToolsSetup {
    // The start parameters "1" and "2".
    bool formatEnabled = false;
    bool startParam2 = false;
    // The recorder program runs on this computer.
    bool recorderRunning = false;
    // The analytics server registered itself.
    bool analytics = false;
    // The retail variant ("Tarvello" "1").
    bool retailVariant = false;
    // The viewer runs from a backup copy.
    bool runFromBackup = false;
    // Finds the motion-search program and its analytics server by name;
    // empty finds nothing.
    qarn::commands::FindCode findCode{};
    // Starts the outside programs; none: as child processes of the viewer.
    qarn::commands::IProgramStarter* starter = nullptr;
    // The outside point-of-sale viewer program; empty or unreadable: none,
    // and the skin's Tools menu loses its "Pos" item.
    std::filesystem::path outsideViewer{};
    // "Viewer.ini" beside the program, which decides the save sheet's pages.
    std::filesystem::path viewerIni{};
    // The drives the view's tools and date lists look at (Power cleans their
    // temporary folders); none: the process-wide table.
    const qarn::platform::Volumes* volumes = nullptr;
    // The dialogs; none: the program's own.
    IToolsDialogs* dialogs = nullptr;
};

} // namespace qarn::viewqt
