#pragma once

// Drives a kind-5 session as a video window does: a read callback that hands
// over the recorded chunks (each with its time stamp written after it) and a
// frame callback that collects the pictures and the sound.

#include "HikTestStream.h"

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace hiktest {

inline constexpr NorvatCodecGuid kCameraGuid = { 0x50E5A76F, 0x41DF, 0x49E8,
                                                 { 0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4 } };
inline constexpr uint32_t kFirstStamp = 5000000;

// The chunks a recorder stores: the file header, then the program stream
// cut at random behind recorder blocks.
std::vector<Bytes> RecordedChunks(const TestStream& stream, uint32_t seed, size_t maxPiece);

class ChunkFeed {
public:
    explicit ChunkFeed(std::vector<Bytes> chunks, bool repeat = false);
    static int32_t Read(uint8_t* buffer, int32_t bufferSize, int32_t* info, void* user);
    void Restart() { m_next = 0; }
    int Reads() const { return m_reads; }

private:
    std::vector<Bytes> m_chunks;
    bool m_repeat;
    size_t m_next = 0;
    std::atomic<int> m_reads { 0 };
};

struct CollectedPicture {
    int32_t number;
    int32_t arrival; // 1 for the first output (picture or sound) since the last take
    uint32_t timestamp;
    Bytes i420;
};

struct CollectedSound {
    int32_t number;
    uint32_t timestamp;
    std::vector<int16_t> samples;
};

struct CollectedOutput {
    std::vector<CollectedPicture> pictures;
    std::vector<CollectedSound> sound;
};

class PictureCollector {
public:
    PictureCollector(int width, int height) : m_width(width), m_height(height) { }
    // A picture, or with frame number -1 other output: its bytes in the first
    // plane pointer and its length in the second.
    static void OnFrame(YuvPlanes* planes, int32_t frameNumber, void* user, uint32_t timestamp);
    DecodedFrameCallback Callback() const;

    // Waits for that many pictures and sound blocks.
    bool WaitFor(size_t pictures, size_t soundBlocks = 0);
    CollectedOutput TakeAll();
    // The pictures only (the sound is dropped).
    std::vector<CollectedPicture> Take() { return TakeAll().pictures; }

private:
    const int m_width;
    const int m_height;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    CollectedOutput m_output;
    int32_t m_arrivals = 0;
};

// Each source picture came out once, numbered by its place among all the
// outputs, with the first chunk's stamp plus its time, close to its source.
void ExpectWholeStream(const TestStream& stream, const CollectedOutput& output);

// Each sound pack came out once as 16-bit PCM, with frame number -1 and the
// first chunk's stamp plus its time, close to the source tone.
void ExpectWholeSound(const TestStream& stream, const CollectedOutput& output);

} // namespace hiktest
