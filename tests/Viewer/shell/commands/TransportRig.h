#pragma once

// Transport commands over fake sites and a fake clock, with a view that
// records what they asked of it.

#include "Viewer/shell/commands/CommandGate.h"
#include "Viewer/shell/commands/TransportCommands.h"
#include "FakeTransportView.h"
#include "ViewFakes.h"

namespace commandstest {

struct TransportRig {
    explicit TransportRig(int channels) : sites(channels) {}

    viewtest::FakeSiteTable sites;
    PlayState state;
    qarn::view::ViewTimes times;
    FakeTransportView transportView;
    qarn::commands::CommandGate gate;
    qarn::platform::FakeClock clock;
    ClockTimerHost host{clock};
    qarn::commands::TransportCommands transport{{sites, state, times, transportView, gate, host, clock}};
};

} // namespace commandstest
