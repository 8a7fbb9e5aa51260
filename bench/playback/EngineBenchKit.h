#pragma once

// What the engine benches share: D1 recordings of qsfgen's codings laid out
// as N channels of one day, the frames each channel's codec session pulled,
// the process CPU clock and the median of runs, and their command line.

#include "tests/Viewer/playback/archive/ArchiveTestFiles.h"
#include "tools/qsfgen/RecordingMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

namespace qarn::bench {

using Frames = std::vector<std::vector<uint8_t>>;

struct Coding {
    const char* name;
    qsfgen::VideoCoding video;
    AVCodecID codec;
};

// The codings the benches play: H.264 and MPEG-4.
const std::vector<Coding>& BenchCodings();

// --span seconds, --runs n, --channels a,b,..., --codings H264,MPEG4
struct BenchArgs {
    int span = 5;
    int runs = 3;
    std::vector<int> channels{4, 16, 32};
    std::vector<Coding> codings = BenchCodings();
};
BenchArgs ParseBenchArgs(int argc, char** argv);

double ProcessCpuSeconds();
double Median(std::vector<double> values);

// One D1 recording of the coding from 09:00:00, written once.
std::filesystem::path WriteSource(const Coding& coding, int seconds, const std::filesystem::path& folder);
// The day folder of drive C holds the source as channels 0 .. n-1.
void LayOutChannels(const std::filesystem::path& source, int channels, const qarn::playback::test::TestDrives& drives);

// The frames each channel's codec session pulled, in order. Recording a
// frame is one copy into room made and touched beforehand (the channel's
// source file holds every frame it can pull), so the engine's CPU time the
// benches measure holds no allocation or page fault of the bench's own.
class FrameRecorder {
public:
    FrameRecorder(int channels, const std::filesystem::path& source);
    void Add(int channel, const uint8_t* data, int size);
    // The frames, once the engine has stopped.
    const std::vector<Frames>& All();
    size_t Count() const;

private:
    struct Channel {
        std::vector<uint8_t> bytes;
        size_t used = 0;
        std::vector<size_t> ends;
    };
    std::mutex m_mutex;
    std::vector<Channel> m_channels;
    std::vector<Frames> m_frames;
};

} // namespace qarn::bench
