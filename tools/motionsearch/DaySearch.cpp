/*
 * Runs one channel's motion search over a day without a window on screen and blocks until it ends.
 * SearchDay wires the engine to a headless host and window, finds the day's recordings, has the
 * reader settle on a first picture, then searches the whole span and collects the rows from the
 * host. Waiting on the host's timer events keeps these stages in order.
 */
#include "tools/motionsearch/DaySearch.h"

#include "tools/motionsearch/HeadlessSearch.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/engine/NorvatSearchDecoder.h"

#include <cstdio>

namespace motionsearch {

DaySearchResult SearchDay(const DaySearchRequest& request)
{
    HeadlessHost host(request.password);
    HeadlessWindow window({ request.area });
    NorvatSearchDecoderFactory decoders;
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    UnpacedClock unpaced;
    qarn::platform::Clock& clock = request.paced ? qarn::platform::SystemClock() : unpaced;
    QsfFixedKeyStream fixedKey(ReadFixedStreamKey(machine));
    // The engine is given the locals above; being declared before it, they are destroyed after it.
    CMsearchEngine engine({ host, window, decoders, activator, clock, fixedKey });

    DaySearchResult result;
    const DaySpan span = engine.FindDayRecordings(
        qarn::platform::Volumes::Instance(), request.date, request.channel, "", std::string(1, request.drive));
    // The empty list is checked before listOnly, so listing a day without recordings also gives
    // NoRecording.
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
    // The search may begin only once the reader has ended its jump to the start; a run that ends
    // here instead is reported as refused.
    if (host.WaitForAny({ SearchTimer::JumpEnded, SearchTimer::RunEnded }) == SearchTimer::RunEnded) {
        // The engine says why, unless no frame was found to start from.
        if (!host.MessageShown())
            std::fprintf(stderr, "No picture of channel %d to start from on %c: for %s.\n", request.channel + 1,
                         request.drive, request.date.c_str());
        result.outcome = DaySearchOutcome::Refused;
        return result;
    }
    // A message during the search (a refused password, an analytics server
    // that is missing or fails) means the run ended before the day's end.
    const size_t messagesBefore = host.MessageCount();
    engine.StartSearch(SearchMode::SearchAll, span.firstStart, span.lastEnd);
    host.WaitForAny({ SearchTimer::RunEnded });
    engine.StopThreads();
    engine.Teardown();
    // Rows are read only after the threads have been stopped, and they are returned even when the
    // outcome becomes Refused, so a caller must check the outcome before treating them as the full
    // day.
    result.rows = host.Rows();
    if (host.MessageCount() != messagesBefore)
        result.outcome = DaySearchOutcome::Refused;
    return result;
}

} // namespace motionsearch
