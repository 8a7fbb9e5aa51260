#pragma once
// What Clarifex's main dialog works with besides its windows: the decoder
// servers' activator, the diagnostic trace, the fixed key of the recordings,
// the image library and the clock. The program makes one set; tests make
// their own.

#include "Clarifex/core/IplPicture.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"
#include "Viewer/playback/QsfFixedKeyStream.h"

namespace qarn::clarifex {

struct ProgramParts {
    ProgramParts();

    platform::KeyStore machine{platform::Hive::LocalMachine};
    com::ComActivator activator;
    CommonTraceOutput traceOutput;
    DebugMonitorTrace trace{traceOutput};
    QsfFixedKeyStream fixedKey{std::nullopt};
    IplLibrary library;
    platform::Clock& clock;
};

} // namespace qarn::clarifex
