#pragma once

#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CHikLib.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class IH264Decoder;

// Where pictures go in callback mode, on the library's thread: the picture
// bytes, the library's time stamp, whether it is a 4:2:0 picture and its
// real size. A negative result stops further deliveries.
using HikFrameSink = int (*)(const uint8_t* data, int32_t size, uint32_t time, IH264Decoder* session, bool isPicture,
                             int32_t width, int32_t height);

// A decoded picture held in direct mode.
struct HikHeldPicture {
    int32_t length = 0;
    int32_t time = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Drives one port of the camera maker's playback library: opens the stream
// on a free port at the first data, feeds it when the library asks for more,
// and takes the decoded pictures from the library's thread. Shared: each
// callback from the library holds it, so that a session closed from inside
// one leaves it alive until the callback returns.
class HIKVisionDecoder : public std::enable_shared_from_this<HIKVisionDecoder> {
public:
    explicit HIKVisionDecoder(const std::filesystem::path& library);
    ~HIKVisionDecoder();
    HIKVisionDecoder(const HIKVisionDecoder&) = delete;
    HIKVisionDecoder& operator=(const HIKVisionDecoder&) = delete;

    // Opens a port with the chunk's first 40 bytes as the stream header: 0 success, 1 failure.
    int CreateDecoder(std::span<const uint8_t> chunk);
    // Feeds data once the library has asked for it: 0 done (or, with *retry set,
    // to be offered again), -1 failure or `stop` set while waiting.
    int DecodeAsync(std::span<const uint8_t> data, int32_t* retry, const std::atomic<bool>& stop);
    // Feeds data and copies the latest held picture: 1 new picture, 0 none new, -1 failure.
    int DecodeSync(std::span<const uint8_t> data, std::span<uint8_t> destination, HikHeldPicture* picture);

    // Pictures go to `sink` from now on (until it refuses one).
    void SetCallbackMode(HikFrameSink sink, IH264Decoder* session);
    // Drops the library's buffered data, when a port is open.
    void ResetSourceBuffer();
    // Wakes a feed waiting for the library, so it sees its stop flag.
    void WakeWaiters();
    // Delivers nothing more and gives the port back. On the port's own thread
    // (a callback closing its session) the port cannot be stopped: it is
    // unhooked and left open, with the library loaded, for the next opening
    // of a port to close.
    void ClosePort();

private:
    static void SourceBufferCallback(int32_t port, uint32_t remaining, void* user, void* reserved);
    static void DecodeCallback(int32_t port, const char* data, int32_t size, const HikFrameInfo* info, void* user,
                               void* reserved);
    void OnDecodedFrame(std::span<const uint8_t> picture, const HikFrameInfo& info);
    bool OpenPort(int port, std::span<const uint8_t> chunk);
    bool WaitForSourceSignal(const std::atomic<bool>& stop);

    const std::shared_ptr<CHikLib> m_lib;
    std::atomic<int> m_port { -1 };
    // The library's thread for this port, as its callbacks last came.
    std::atomic<std::thread::id> m_portThread {};

    std::mutex m_signalLock;
    std::condition_variable m_signalChanged;
    bool m_sourceSignal = false;
    bool m_decodedSignal = false;

    // Guards the delivery target and the held picture.
    std::mutex m_frameLock;
    bool m_callbackMode = false;
    HikFrameSink m_frameCallback = nullptr;
    IH264Decoder* m_context = nullptr;
    std::vector<uint8_t> m_picture;
    HikHeldPicture m_held;
};
