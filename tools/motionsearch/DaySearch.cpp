#include "tools/motionsearch/DaySearch.h"

#include "tools/motionsearch/HeadlessSearch.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/engine/NorvatSearchDecoder.h"

namespace motionsearch {

DaySearchResult SearchDay(const DaySearchRequest& request)
{
    HeadlessHost host(request.password);
    HeadlessWindow window({ request.area });
    NorvatSearchDecoderFactory decoders;
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    UnpacedClock clock;
    QsfFixedKeyStream fixedKey(ReadFixedStreamKey(machine));
    CMsearchEngine engine({ host, window, decoders, activator, clock, fixedKey });

    DaySearchResult result;
    const DaySpan span = engine.FindDayRecordings(
        qarn::platform::Volumes::Instance(), request.date, request.channel, "", std::string(1, request.drive));
    if (engine.FileList().Entries().empty()) {
        result.outcome = DaySearchOutcome::NoRecording;
        return result;
    }
    if (request.listOnly) {
        result.files = engine.FileList().Entries();
        return result;
    }
    engine.SetSensitivity(request.sensitivity);
    engine.SetQuickSearch(request.quick);
    engine.SetShowSearchFrames(false);
    engine.StartReaderThread(span.firstStart);
    if (host.WaitForAny({ SearchTimer::JumpEnded, SearchTimer::RunEnded }) == SearchTimer::RunEnded) {
        result.outcome = DaySearchOutcome::Refused; // the message was shown
        return result;
    }
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    host.WaitForAny({ SearchTimer::RunEnded });
    engine.StopThreads();
    engine.Teardown();
    result.rows = host.Rows();
    return result;
}

} // namespace motionsearch
