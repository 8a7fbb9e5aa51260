#pragma once
// The player and search machine of the motion search program. A reader
// thread reads the channel's recordings of the day frame by frame into the
// frame queue; a decode thread decodes them and, while searching, hands
// every picture with its time to the analytics server, whose answers become
// result rows. The dialog drives it through the members below; it answers
// through its host's timers and messages.

#include "Trovix/engine/DayRecordings.h"
#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/ISearchVideoWindow.h"
#include "Trovix/engine/MotionResults.h"
#include "Trovix/engine/RecordingFileList.h"
#include "Trovix/engine/SearchDecoder.h"
#include "Trovix/engine/StreamHeader.h"
#include "Trovix/engine/VindexSearchManager.h"

#include "Platform/Event.h"
#include "Viewer/playback/DataList.h"
#include "Viewer/playback/RecordParser.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qarn::platform {
class Clock;
}

namespace qarn::trovix {

enum class SearchMode : int { Idle = 0, SearchAll = 1, Play = 2, GoTo = 3, SearchToMotion = 4 };
enum class PlayKind : int { Normal = 0, Jump = 1, FastForward = 2 };

struct SearchEngineParts {
    ISearchHost& host;
    ISearchVideoWindow& window;
    ISearchDecoderFactory& decoders;
    com::ComActivator& activator;
    platform::Clock& clock;
    QsfFixedKeyStream& fixedKey;
    // The analytics server's results file: the Windows path it is given,
    // emptied before each search.
    std::string resultsPath = "c:\\qarntech\\bin\\result.txt";
};

class CMsearchEngine {
public:
    static constexpr size_t kThrottleHigh = 20;
    static constexpr size_t kThrottleLow = 10;

    explicit CMsearchEngine(const SearchEngineParts& parts);
    ~CMsearchEngine();
    CMsearchEngine(const CMsearchEngine&) = delete;
    CMsearchEngine& operator=(const CMsearchEngine&) = delete;

    DaySpan FindDayRecordings(const platform::Volumes& volumes, const std::string& date, int channel,
                              const std::string& programPath,
                              const std::string& drives = "CDEFGHIJKLMNOPQRSTUVWXYZ");
    DaySpan LoadRecordingFile(const std::string& path);
    const CRecordingFileList& FileList() const { return m_files; }

    // Starts reading at the start time (mode 3: its picture is shown).
    void StartReaderThread(uint32_t startTime);
    // The search buttons: mode 1 (all) or 4 (up to the next movement).
    void StartSearch(SearchMode mode, uint32_t start, uint32_t end);
    void PlayFrom(const ResultItem& item);
    void JumpTo(const ResultItem& item, bool toStart);
    void SetRunning(bool run);
    void RequestSeek(bool flag);
    void RequestOpen(bool flag);
    void ClearDecoderBuffer();
    void ClearResults();
    void ResetPendingSpan();
    // The Stop button: a whole-range search writes the span still open at
    // the current time when it lasted longer than the minimum; a search
    // ends its analytics connection; the pending span is forgotten and the
    // engine is idle.
    void StopRun();
    // The start of the motion span still open (not yet a row), if any.
    std::optional<uint32_t> PendingSpanStart();
    void StopThreads();
    void StopDecoder();
    void Teardown();

    void SetSensitivity(int value) { m_sensitivity = value; }
    void SetSpeed(int value) { m_speed = value; }
    void SetQuickSearch(bool on) { m_quickSearch = on; }
    void SetShowSearchFrames(bool on) { m_showSearchFrames = on; }
    void SetPlayKind(PlayKind kind) { m_playKind = kind; }
    void SetPlayFromItem(bool on) { m_playFromItem = on; }
    void SetJumpInCurrentFile(bool on) { m_jumpInCurrentFile = on; }
    void SetPrintWithoutPrinterCheck(bool on) { m_printUnchecked = on; }

    // The shown picture to a file the operator chooses, or to the printer.
    // Nothing before a recording was opened.
    void SaveImage();
    void Print();
    // The open recording's date with the current time.
    RecordingStamp ShownStamp() const;

    SearchMode Mode() const { return m_mode; }
    bool IsPaused() const { return m_paused; }
    bool IsReady() const { return m_ready; }
    uint32_t CurrentTime() const { return m_currentTime; }
    size_t QueuedFrames() const { return m_queue.Count(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::string CurrentTimeText() const { return TimeText(m_currentTime); }
    // The open recording's camera text (its file property's first text).
    std::string CameraText() const;

private:
    void Restart(SearchMode mode);

    // Reader thread.
    void ReaderLoop();
    void OpenForReading();
    void OpenRequestedFile();
    void WaitForQueueDrained();
    void PositionInFile();
    void RestartDecoder();
    uint32_t OpenRecording();
    void OnFileProperty();
    void RefusePassword(bool showMessage);
    void EndRunSignal(); // the timer that ends a refused run
    void OnVideoProperty();
    bool OnHeaderEnd();
    int QueueNextFrame();
    void QueueFrame(const uint8_t* bytes, uint32_t length, uint32_t time, bool keyFrame, uint32_t packetOffset);
    void MarkEndOfFiles();
    void ThrottleReader();
    void HoldReaderAtLimit();
    void SleepOnStop(uint32_t ms);

    // Decode thread.
    void StartDecodeThread();
    bool InitDecoder();
    void RunDecoder();
    int32_t OnEncodedFrameRequest(uint8_t* buffer, int32_t size);
    void OnDecodedFrame(const PicturePlanes& picture);
    bool PictureCounts() const;
    void AnalysePicture(const PicturePlanes& picture);
    void EndOfRange();
    void EndRunRefused();
    // Resets the run event unless the decoder is being stopped.
    void HoldRun();
    void StartPlayTimer(int kind);
    void JoinDecodeThread();
    void NoteDecoderActivity(bool decoding, bool waitingForFrames);
    bool IsLastFile() const;
    void BuildSearchArea();
    void StartAnalytics();
    void StopAnalytics();
    FramePlace CurrentPlace() const;

    // What the open recording's file property says of it, for the
    // user-interface thread.
    struct RecordingFacts {
        bool read = false;
        int year = 0, month = 0, day = 0;
        int camera = 0; // from 0
        std::string cameraText;
    };
    RecordingFacts Facts() const;

    ISearchHost& m_host;
    ISearchVideoWindow& m_window;
    ISearchDecoderFactory& m_decoders;
    platform::Clock& m_clock;
    std::string m_resultsPath;

    CRecordParser m_parser;
    CRecordParser m_scanParser;
    ReaderRequests m_requests;
    CRecordingFileList m_files;
    CDataList m_queue;
    CVindexSearchManager m_analytics;
    MotionResults m_results;
    std::unique_ptr<ISearchDecoder> m_decoder;

    std::atomic<SearchMode> m_mode{SearchMode::Idle};
    std::atomic<PlayKind> m_playKind{PlayKind::Normal};
    std::atomic<uint32_t> m_startTime{0};
    std::atomic<uint32_t> m_endTime{0};
    std::atomic<uint32_t> m_currentTime{0};
    std::atomic<int> m_currentFile{0};
    std::atomic<int> m_frameFileIndex{0};
    std::atomic<uint32_t> m_seekOffset{0};
    std::atomic<uint32_t> m_keyPacketOffset{0};
    std::atomic<bool> m_dstFrame{false};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    qsf::Guid m_codecGuid{};
    uint32_t m_headerLength = 16;
    std::atomic<int> m_sensitivity{100};
    std::atomic<int> m_speed{5};
    std::atomic<bool> m_showSearchFrames{true};
    std::atomic<bool> m_quickSearch{false};
    std::atomic<bool> m_decoderStopping{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_throttled{false};
    std::atomic<bool> m_restartDecoder{false};
    std::atomic<bool> m_endOfFiles{false};
    std::atomic<bool> m_skipFile{false};
    std::atomic<bool> m_ready{true};
    std::atomic<bool> m_prependHeader{false};
    std::atomic<bool> m_playFromItem{true};
    std::atomic<bool> m_jumpInCurrentFile{false};
    std::atomic<bool> m_analyticsRefused{false};
    std::atomic<bool> m_makerStream{false}; // the codec is the camera maker's H.264
    std::atomic<bool> m_previousFileRepeated{false};
    std::atomic<bool> m_printUnchecked{false};
    std::atomic<uint32_t> m_request{0}; // counts the dialog's restarts
    std::atomic<uint32_t> m_takenRequest{0}; // the restart the reader's open file is for
    int m_acceptedFile = -1;
    // The digest of the password accepted in this run: a key to the
    // recordings, kept in memory only.
    uint32_t m_passwordDigest = 0;
    uint32_t m_rememberedDigest = 0; // of the last accepted password
    bool m_passwordRemembered = false;
    StreamHeader m_streamHeader;
    // The reader's packet record, kept from packet to packet so that its
    // room is not made and zeroed again for every frame.
    std::vector<uint8_t> m_packet;

    // The frame being reassembled from its fragments.
    struct Reassembly {
        std::vector<uint8_t> bytes;
        uint32_t frameSize = 0;
        uint32_t packetOffset = 0;
        bool keyFrame = false;
        bool active = false;
    } m_fragments;

    platform::Event m_framesReady{platform::Event::Reset::Manual, false};
    platform::Event m_run{platform::Event::Reset::Manual, false};
    platform::Event m_readerGo{platform::Event::Reset::Manual, true};
    platform::Event m_stop{platform::Event::Reset::Manual, false};

    std::mutex m_queueLock;
    std::mutex m_throttleLock; // the queue count and the flow-control events it sets
    // What the decode thread does, for a reader that lets it finish the
    // queue: it runs, and it has found the queue empty.
    std::mutex m_activityLock;
    std::condition_variable m_activityChanged;
    bool m_decoding = false;
    bool m_waitingForFrames = false;
    std::mutex m_codecLock; // the decoder and the decode thread object
    // The stop flag of the decoder with the run event: a stop sets both,
    // and nothing resets the event while the flag is set.
    std::mutex m_runLock;
    std::mutex m_frameLock;
    mutable std::mutex m_factsLock;
    RecordingFacts m_facts;
    std::thread m_reader;
    std::thread m_decodeThread;
};

} // namespace qarn::trovix
