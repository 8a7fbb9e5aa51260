#pragma once

#include "Outside/HikPlayM4/G722SoundDecoder.h"
#include "Outside/HikPlayM4/H264PictureDecoder.h"
#include "Outside/HikPlayM4/HikPlayM4.h"
#include "Outside/HikPlayM4/ProgramStreamDemuxer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace hikplay {

// One port of the library: a source buffer that the caller fills, and a
// decode thread (from Play to Stop) that demultiplexes and decodes it and
// calls the caller back. Callbacks are made with no lock held.
class PlayPort {
public:
    explicit PlayPort(int32_t number) : m_number(number) { }
    ~PlayPort();
    PlayPort(const PlayPort&) = delete;
    PlayPort& operator=(const PlayPort&) = delete;

    bool SetStreamOpenMode(uint32_t mode);
    bool SetSourceBufCallBack(uint32_t threshold, HikSourceBufCallBack callback, void* user);
    bool OpenStream(std::span<const uint8_t> header, uint32_t bufferSize);
    bool SetDecCallBackMend(HikDecCallBackMend callback, void* user);
    bool SetDecCallBack(HikDecCallBack callback);
    bool Play();
    bool PlaySound();
    bool InputData(std::span<const uint8_t> data);
    uint32_t SourceBufferRemain();
    bool ResetSourceBufFlag();
    bool ResetSourceBuffer();
    bool Stop();
    bool CloseStream();
    bool RefreshPlay();

    uint32_t LastError() const { return m_lastError; }
    bool Fail(uint32_t error);

private:
    enum class State { Closed, Open, Playing, Stopped };

    // What the decode thread takes from the source buffer in one step.
    struct Work {
        HikSourceBufCallBack sourceCallback = nullptr; // set when it is to be called
        void* sourceUser = nullptr;
        uint32_t remaining = 0;
        std::vector<uint8_t> slice;
        bool drain = false;
        uint64_t generation = 0;
    };

    struct Delivery {
        HikDecCallBackMend mend = nullptr;
        void* user = nullptr;
        HikDecCallBack plain = nullptr;
    };

    // A decoded picture or piece of sound kept until it is handed out.
    struct ReadyOutput {
        int32_t type;
        int width;
        int height;
        std::optional<int64_t> pts90k;
        std::vector<uint8_t> bytes;
        int frameRate;
    };

    void Run();
    std::optional<Work> WaitForWork();
    void Decode(const Work& work);
    std::vector<ReadyOutput> DecodeWork(const Work& work);
    // Numbers and times the output; false when it is not to be handed out.
    bool DescribeLocked(const ReadyOutput& output, HikFrameInfo* info);
    bool ShouldFireLocked() const;
    bool StopThread();
    bool OnPortThread() const { return m_thread.get_id() == std::this_thread::get_id(); }
    uint32_t RemainLocked() const { return static_cast<uint32_t>(m_source.size() - m_sourceRead); }

    const int32_t m_number;

    // Guards everything below up to the work lock.
    std::mutex m_lock;
    std::condition_variable m_wake;
    State m_state = State::Closed;
    bool m_quit = false;
    std::thread m_thread;
    std::vector<uint8_t> m_source;
    size_t m_sourceRead = 0;
    size_t m_capacity = 0;
    uint64_t m_generation = 0;
    uint64_t m_changes = 0;
    std::optional<uint64_t> m_changesAtLastFire;
    bool m_armed = true;
    bool m_drainPending = false;
    uint32_t m_threshold = 0;
    HikSourceBufCallBack m_sourceCallback = nullptr;
    void* m_sourceUser = nullptr;
    Delivery m_delivery;
    bool m_soundOn = false;
    std::optional<int64_t> m_firstPts;
    int32_t m_lastTime = 0;
    uint32_t m_pictures = 0;

    // Held while the demultiplexer and decoder work, never across a callback.
    std::mutex m_workLock;
    ProgramStreamDemuxer m_demuxer;
    std::optional<H264PictureDecoder> m_decoder;
    std::optional<G722SoundDecoder> m_sound;
    uint64_t m_workGeneration = 0;

    std::atomic<uint32_t> m_lastError { HIK_PLAYM4_NOERROR };
};

} // namespace hikplay
