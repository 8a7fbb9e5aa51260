#pragma once
// CDecoderWrapper runs one NorvatCodec decode session on a worker thread
// for the still export and hands decoded pictures over one at a time, on
// request: each picture asked for lets exactly one encoded frame into the
// codec. GetPicture waits (at most 2000 ms on the clock) for it; RequestNext
// asks for the next one ahead, so that the codec decodes it while the export
// saves the picture it has, and the following GetPicture takes it.
//
// The codec's pictures are valid only inside its callback, so the worker
// copies a picture out while the request that asked for it is still
// waiting; a picture that comes after its request gave up is dropped, never
// written over the one the export is reading.

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Platform/Clock.h"
#include "Viewer/export/SpanWriters.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qarn::exporting {

// One delivered picture, 4:2:0, copied out of the codec.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v;
};

class CDecoderWrapper {
public:
    static constexpr uint32_t kPictureWaitMs = 2000;
    static constexpr int kMinChunk = 128;

    explicit CDecoderWrapper(platform::Clock& clock = platform::SystemClock());
    ~CDecoderWrapper();
    CDecoderWrapper(const CDecoderWrapper&) = delete;
    CDecoderWrapper& operator=(const CDecoderWrapper&) = delete;

    // Starts a session for `guid` on the frames of `source` (the first
    // encoded bytes in `chunk`). A running session is stopped first. 0 when
    // the chunk is shorter than 128 bytes; 1 otherwise, also when the codec
    // cannot be made (then every GetPicture returns 0 at once).
    int Start(FrameCollector& source, const NorvatCodecGuid& guid, uint16_t width, uint16_t height,
              const uint8_t* chunk, int length, int reserved);

    // 1 when a picture came (in `picture`, valid until the next call);
    // `noPicture` is set when none came in time or the codec gave an empty
    // one; `time` is that of the last frame taken from the source.
    // A picture asked for ahead by RequestNext is the one taken; without one
    // a frame is let in now.
    int GetPicture(const DecodedPicture** picture, bool* noPicture, uint32_t* time);

    // Lets the next frame of the source into the codec now (the caller has
    // queued it there), unless a picture is already asked for. The source
    // is not touched by the caller until the next GetPicture returns.
    void RequestNext();

    VideoFormatInfo GetFormat();
    void Stop();

private:
    void Run(NorvatCodecGuid guid, int reserved);
    int32_t SupplyFrame(uint8_t* buffer, int32_t size);
    void DeliverFrame(YuvPlanes* planes, int32_t frameNumber);
    static int32_t SupplyThunk(uint8_t* buffer, int32_t size, int32_t* info, void* user);
    static void DeliverThunk(YuvPlanes* planes, int32_t frameNumber, void* user);

    platform::Clock& m_clock;
    std::thread m_thread;

    // Guarded by m_lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopped = true;
    bool m_started = false;     // the worker reached its first frame, or ended
    bool m_sessionEnded = true; // no codec session runs
    bool m_request = false;     // one frame may go into the codec
    bool m_outstanding = false; // a picture is asked for and still wanted
    bool m_delivered = false;
    bool m_noPicture = false;
    bool m_ended = false; // the last delivered frame number was -1
    uint32_t m_lastTime = 0;
    VideoFormatInfo m_format{};
    DecodedPicture m_picture;
    DecodedPicture m_reading; // the picture handed to the export
    FrameCollector* m_source = nullptr;
    std::vector<uint8_t> m_chunk;
};

} // namespace qarn::exporting
