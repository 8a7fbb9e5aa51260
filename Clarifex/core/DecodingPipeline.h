#pragma once

#include "Clarifex/core/DecoderBinding.h"
#include "Clarifex/core/RecordingFileManager.h"
#include "Clarifex/core/YuvToRgbConverter.h"
#include "Outside/ComDecoders/DecoderInterfaces.h"
#include "Platform/Clock.h"
#include "Platform/Event.h"
#include "Viewer/display/DigitalZoom.h"
#include "Viewer/playback/DataList.h"
#include "Viewer/playback/RecordParser.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qarn::platform {
class Prompter;
}

namespace qarn::clarifex {

class DebugMonitorTrace;
class Messages;

// What the pipeline works with; everything outlives it.
struct PipelineServices {
    com::ComActivator& activator;
    Messages& messages;
    platform::Prompter& prompter; // the file password dialog
    DebugMonitorTrace& trace;
    platform::Clock& clock;
    QsfFixedKeyStream& fixedKey;
    ProgressSink* progress = nullptr;
    std::function<std::string()> vendor = ProcessorVendor; // the processor's vendor string
};

// One picture slot: the picture wanted at a time stamp, bottom-up BGR.
struct PictureSlot {
    std::vector<std::uint8_t> rgb;
    std::uint32_t wanted = 0;
    bool inPlay = false;  // a picture is wanted for it
    bool filled = false;  // the picture is in (or the slot lies past the end: black)
    bool settled = false; // filled, or passed by the decoded times
};

// What the recording's file property says of it: its date, its camera
// (0-based, as stored) and the camera's title text.
struct RecordingProperty {
    int year = 0;
    int month = 0;
    int day = 0;
    int channel = 0;
    std::string title;
};

// Clarifex's decoding pipeline: one open recording, its decoder, a reader
// thread queueing encoded frames and a decoder thread inside the decoder's
// Decode, filling the picture slots that a seek or a job asks for. Open,
// SeekPreviews, RunJob and Close run on one (the user-interface) thread and
// return when the slots are settled.
class DecodingPipeline {
public:
    static constexpr int kPreviewSlots = 7;
    static constexpr int kJobSlots = 9;

    explicit DecodingPipeline(PipelineServices services);
    DecodingPipeline(const DecodingPipeline&) = delete;
    DecodingPipeline& operator=(const DecodingPipeline&) = delete;
    ~DecodingPipeline();

    // Opens a recording (Windows path), creates and initialises its decoder,
    // fills the first seven previews and starts the threads. False (with the
    // message the case asks for) when it does not open.
    bool Open(const std::string& path);
    // Fills the previews from the frame shown at `time` (ms of day).
    void SeekPreviews(std::uint32_t time);
    // Fills up to nine job slots with the pictures at the given times.
    void RunJob(const std::vector<std::uint32_t>& times);
    void Close();

    bool IsOpen() const { return m_open; }
    bool HasDecoder() const { return m_decoder.Get() != nullptr; }
    bool DecoderFromTable() const { return m_decoder.FromTable(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const PictureSlot& Preview(int i) const { return m_previews[static_cast<std::size_t>(i)]; }
    const PictureSlot& JobSlot(int i) const { return m_jobs[static_cast<std::size_t>(i)]; }
    const display::DigitalZoom& Zoom() const { return m_zoom; }
    CRecordingFileManager* Files() { return m_files.get(); }
    std::uint32_t FirstTime() const { return m_firstTime; }
    std::uint32_t LastTime() const { return m_lastTime; }
    int WrongPasswordCount() const { return m_wrongPasswords; }
    const RecordingProperty& Property() const { return m_property; }
    // Under the file lock, with the reader's position kept: the time of the
    // frame at or before `time`, then `steps` frames on. None when the file
    // has no such frame.
    std::optional<std::uint32_t> FrameTime(std::uint32_t time, int steps);
    // The last open stopped at a cancelled password question.
    bool PasswordCancelled() const { return m_passwordCancelled; }

private:
    bool ReadRecordingHeader();
    int CheckFilePassword();
    bool InitDecoder();
    void PrepareReading();
    void StartThreads();
    void StopDecoding();
    void JoinThreads();
    void FailOpen();
    void AllocateSlots();
    void WaitForSlots();
    void FillPreviewTable(std::uint32_t time);
    void Restart();

    void ReaderThread();
    void DecoderThread();
    int ReaderLoop();
    void RefuseRecording();
    void PrepareConfiguration(const QsfPacketHeader& packet);
    void QueueFrame(const QsfPacketHeader& packet, std::uint32_t time);
    void ConfigureHead();

    static std::int32_t ReadCallback(std::uint8_t* buffer, std::int32_t size, std::int32_t* endFlag, void* self);
    static void PictureCallbackFn(YuvPlanes* planes, std::int32_t frameInfo, void* self);
    static void TimedPictureCallbackFn(YuvPlanes* planes, std::int32_t frameInfo, void* self, std::uint32_t time);
    std::int32_t OnReadEncodedFrame(std::uint8_t* buffer, std::int32_t size, std::int32_t* endFlag);
    void OnDecodedPicture(YuvPlanes* planes, std::int32_t frameInfo, std::uint32_t time);
    void AdoptPictureSize();
    int FillSlots(const YuvPlanes& planes, std::uint32_t time, bool& filledOne);
    void Settle(std::uint32_t time, bool filledOne, int copies);
    void FinishAtEnd();

    std::vector<PictureSlot>& SlotsInPlay() { return m_jobMode ? m_jobs : m_previews; }

    PipelineServices m_services;
    DecoderBinding m_decoder;
    // Set when the decoder may hand pictures back after reading further.
    com::ComPtr<decoders::IDecoderDrain> m_drain;
    std::unique_ptr<CRecordingFileManager> m_files;
    CRecordParser m_parser;
    CDataList m_list;
    std::mutex m_listLock; // the list's count, reads and clears against the reader's adds
    std::mutex m_fileLock; // every read, seek and position query of the recording
    YuvToRgbConverter m_converter;
    display::DigitalZoom m_zoom;
    decoders::PictureInfoBlock m_info;

    RecordingVideo m_video;
    RecordingProperty m_property;
    qsf::Guid m_parsedClass{}; // the class as the packet parser read it
    bool m_h264 = false;
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    bool m_open = false;
    std::uint32_t m_firstTime = 0;
    std::uint32_t m_lastTime = 0;
    int m_wrongPasswords = 0;
    bool m_passwordCancelled = false;

    // Reader state.
    std::vector<std::uint8_t> m_record;
    bool m_firstFrameChecked = false;
    std::vector<std::uint8_t> m_fragments;
    std::uint32_t m_fragmentLength = 0;
    std::uint32_t m_fragmentFill = 0;
    int m_fragmentCount = 0;
    std::array<std::uint8_t, 16> m_configHeader{};
    std::size_t m_configLength = 16;
    std::atomic<bool> m_configSent{false};
    std::atomic<bool> m_readerAtEnd{false};
    std::atomic<bool> m_readingSuspended{false};

    // Decoder-thread state.
    std::atomic<std::uint32_t> m_currentTime{0};
    std::atomic<std::uint32_t> m_lastStoredTime{0xFFFFFFFFu};
    std::mutex m_pictureLock; // one picture at a time, whichever thread the decoder delivers on
    std::mutex m_slotLock;    // slot tables between the user-interface and decoder threads
    std::vector<PictureSlot> m_previews;
    std::vector<PictureSlot> m_jobs;
    bool m_jobMode = false;
    int m_slotsInPlay = kPreviewSlots;
    int m_settled = 0;
    unsigned m_fillRound = 0; // counts the seeks and jobs, under the slot lock

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_decoderEnded{false}; // Decode returned: no more pictures
    platform::Event m_readerGo{platform::Event::Reset::Manual};
    platform::Event m_dataReady{platform::Event::Reset::Manual};
    platform::Event m_slotsDone{platform::Event::Reset::Manual};
    platform::Event m_pictureGate{platform::Event::Reset::Manual};
    std::thread m_readerThread;
    std::thread m_decoderThread;
};

} // namespace qarn::clarifex
