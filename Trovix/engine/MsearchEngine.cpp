#include "Trovix/engine/MsearchEngine.h"

#include "Platform/Clock.h"
#include "Platform/ThreadStart.h"
#include "Platform/Volumes.h"

#include <fstream>

namespace qarn::trovix {

CMsearchEngine::CMsearchEngine(const SearchEngineParts& parts)
    : m_host(parts.host),
      m_window(parts.window),
      m_decoders(parts.decoders),
      m_clock(parts.clock),
      m_resultsPath(parts.resultsPath),
      m_parser(QsfDialect::Search, parts.fixedKey),
      m_scanParser(QsfDialect::Search, parts.fixedKey),
      m_files(parts.host, m_scanParser),
      m_analytics(parts.activator, parts.host, parts.clock),
      m_results(parts.host)
{
    m_files.SetRequestFlags(m_requests);
}

CMsearchEngine::~CMsearchEngine()
{
    StopThreads();
    Teardown();
}

DaySpan CMsearchEngine::FindDayRecordings(const platform::Volumes& volumes, const std::string& date, int channel,
                                          const std::string& programPath, const std::string& drives)
{
    return trovix::FindDayRecordings(m_files, volumes, date, channel, programPath, drives);
}

DaySpan CMsearchEngine::LoadRecordingFile(const std::string& path)
{
    return trovix::LoadRecordingFile(m_files, path);
}

// ---- Control, on the user-interface thread ----

void CMsearchEngine::StartReaderThread(uint32_t startTime)
{
    m_fragments = {};
    m_requests.stop = false;
    m_decoderStopping = false;
    m_throttled = false;
    m_playKind = PlayKind::Normal;
    m_width = 0;
    m_height = 0;
    m_paused = true;
    m_requests.openNextFile = true;
    m_requests.seek = true;
    m_restartDecoder = true;
    m_startTime = startTime;
    m_endTime = startTime;
    m_currentTime = startTime;
    m_mode = SearchMode::GoTo;
    m_reader = platform::StartThread([this] { ReaderLoop(); });
}

// The reader reopens its file at the start time with a new decoder. The
// old decode thread is stopped first, so that no picture of the old
// position reaches the new run. The request is published last: a reader
// that takes it up finds the queue, its event and the picture size already
// reset (resetting them after it had queued the new run's first frames
// left the new decode thread waiting for frames that were there), and a
// reader already half-way through an open sees the count change and opens
// again.
void CMsearchEngine::Restart(SearchMode mode)
{
    StopDecoder();
    m_framesReady.ResetEvent();
    m_mode = mode;
    m_endOfFiles = false;
    ClearDecoderBuffer();
    m_width = 0;
    m_height = 0;
    m_requests.seek = true;
    m_restartDecoder = true;
    m_requests.openNextFile = true;
    // The run is let go before it is published: once published, the reader
    // and a new decode thread can take it up and end it (a jump's one
    // picture) before this thread goes on, and letting it go after that
    // would undo the end and decode on past it.
    m_paused = false;
    m_run.Set();
    // Counted after the flags: a reader that saw this count also sees them.
    // A reader that has just found the end of its files does not hold
    // itself back once the count has changed (see ThrottleReader).
    {
        std::lock_guard lock(m_throttleLock);
        ++m_request;
        m_readerGo.Set();
    }
}

void CMsearchEngine::StartSearch(SearchMode mode, uint32_t start, uint32_t end)
{
    m_results.ResetPendingSpan();
    m_analyticsRefused = false;
    m_startTime = start;
    m_endTime = end;
    Restart(mode);
}

void CMsearchEngine::PlayFrom(const ResultItem& item)
{
    if (m_playFromItem) {
        m_startTime = item.start;
        m_seekOffset = item.startOffset;
        m_playFromItem = false;
    } else {
        m_startTime = m_currentTime.load();
        m_seekOffset = m_keyPacketOffset.load();
    }
    m_endTime = item.end;
    m_currentFile = item.startFile;
    Restart(SearchMode::Play);
}

void CMsearchEngine::JumpTo(const ResultItem& item, bool toStart)
{
    const uint32_t time = toStart ? item.start : item.end;
    const int32_t file = toStart ? item.startFile : item.endFile;
    const uint32_t offset = toStart ? item.startOffset : item.endOffset;
    if (toStart)
        m_keyPacketOffset = offset;
    m_seekOffset = offset;
    m_currentTime = 0;
    m_currentFile = file;
    m_startTime = time;
    m_endTime = time;
    Restart(SearchMode::GoTo);
}

void CMsearchEngine::SetRunning(bool run)
{
    m_paused = !run;
    if (run) {
        m_endOfFiles = false;
        m_readerGo.Set();
        m_run.Set();
    } else {
        m_readerGo.ResetEvent();
        HoldRun();
    }
}

// A stopping decoder is never held again: its threads wait for the run,
// and the stop waits for them.
void CMsearchEngine::HoldRun()
{
    std::lock_guard lock(m_runLock);
    if (!m_decoderStopping)
        m_run.ResetEvent();
}

void CMsearchEngine::RequestSeek(bool flag)
{
    m_requests.seek = flag;
    m_restartDecoder = true;
    m_readerGo.Set();
}

void CMsearchEngine::RequestOpen(bool flag)
{
    m_requests.openNextFile = flag;
    m_readerGo.Set();
}

void CMsearchEngine::ClearDecoderBuffer()
{
    {
        std::lock_guard lock(m_queueLock);
        m_queue.Clear();
    }
    {
        std::lock_guard lock(m_codecLock);
        if (m_decoder)
            m_decoder->ClearBuffer();
    }
    ThrottleReader();
}

void CMsearchEngine::ClearResults()
{
    if (m_host.HasResultList())
        m_host.DeleteAllResultRows();
    else
        m_host.SetTimer(SearchTimer::ResultsCleared);
}

void CMsearchEngine::ResetPendingSpan()
{
    std::lock_guard lock(m_frameLock);
    m_results.ResetPendingSpan();
}

void CMsearchEngine::StopRun()
{
    std::lock_guard lock(m_frameLock);
    const SearchMode mode = m_mode;
    if (mode == SearchMode::SearchAll)
        m_results.FlushPending(CurrentPlace(), m_currentTime);
    if (mode == SearchMode::SearchAll || mode == SearchMode::SearchToMotion)
        StopAnalytics();
    m_results.ResetPendingSpan();
    m_mode = SearchMode::Idle;
    m_jumpInCurrentFile = false;
}

std::optional<uint32_t> CMsearchEngine::PendingSpanStart()
{
    std::lock_guard lock(m_frameLock);
    if (!m_results.HasPendingSpan())
        return std::nullopt;
    return m_results.PendingStart();
}

void CMsearchEngine::StopThreads()
{
    m_stop.Set();
    {
        std::lock_guard lock(m_throttleLock);
        m_requests.stop = true;
        m_readerGo.Set();
    }
    StopDecoder();
    // The decode thread may have reset the reader's event after it was set
    // above (a run that ended just then); with that thread joined, setting it
    // again is the last word, so the reader always wakes to see the stop.
    {
        std::lock_guard lock(m_throttleLock);
        m_readerGo.Set();
    }
    std::lock_guard lock(m_frameLock);
    StopAnalytics();
}

void CMsearchEngine::StopDecoder()
{
    {
        std::lock_guard lock(m_runLock);
        m_decoderStopping = true;
        m_run.Set();
    }
    {
        std::lock_guard lock(m_activityLock);
    }
    m_activityChanged.notify_all(); // a reader waiting for the queue to drain
    m_framesReady.Set();
    JoinDecodeThread();
    std::lock_guard lock(m_codecLock);
    m_decoder.reset();
}

void CMsearchEngine::JoinDecodeThread()
{
    std::thread decodeThread;
    {
        std::lock_guard lock(m_codecLock);
        decodeThread = std::move(m_decodeThread);
    }
    if (decodeThread.joinable())
        decodeThread.join();
}

void CMsearchEngine::Teardown()
{
    if (m_reader.joinable())
        m_reader.join();
    JoinDecodeThread();
    {
        std::lock_guard lock(m_codecLock);
        m_decoder.reset();
    }
    m_parser.Clear();
    m_fragments = {};
}

void CMsearchEngine::StartPlayTimer(int kind)
{
    m_host.SetTimer(kind == 1 ? SearchTimer::RunEnded : kind == 2 ? SearchTimer::PlayEnded : SearchTimer::JumpEnded);
}

bool CMsearchEngine::IsLastFile() const
{
    return size_t(m_currentFile.load()) + 1 >= m_files.Entries().size();
}

FramePlace CMsearchEngine::CurrentPlace() const
{
    return {m_frameFileIndex.load(), m_keyPacketOffset.load(), m_dstFrame.load()};
}

// ---- Analytics, under the per-picture lock ----

void CMsearchEngine::StartAnalytics()
{
    if (m_analytics.isConnected())
        return;
    m_analytics.setPictureSize(m_width, m_height);
    m_analytics.setMode(0, 1);
    // The eleventh word has no value of its own: it goes as 0.
    m_analytics.setVideoParameters(false, 2005, 3, 15, 5, 20, 10, 0, 1, "RGB24");
    m_analytics.setMotionParameters(kConnectMotion);
    if (auto path = platform::Volumes::Instance().ResolvePath(m_resultsPath, platform::Access::Write))
        std::ofstream(*path, std::ios::trunc);
    m_analytics.connectToVindexSearch(m_resultsPath);
}

void CMsearchEngine::BuildSearchArea()
{
    const SearchBlocks blocks = BuildSearchBlocks(m_window.SearchRects(), m_width, m_height);
    m_analytics.setSearchParameters(1, blocks.cells);
    m_analytics.setMotionParameters(MotionLevel(m_sensitivity));
    m_analytics.resendMotionParameters();
}

void CMsearchEngine::StopAnalytics()
{
    if (!m_analytics.isConnected())
        return;
    m_analytics.endProcessing();
    m_analytics.disconnectVindexSearch();
}

} // namespace qarn::trovix
