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

// --span seconds, --runs n, --channels a,b,...
struct BenchArgs {
    int span = 5;
    int runs = 3;
    std::vector<int> channels{4, 16, 32};
};
BenchArgs ParseBenchArgs(int argc, char** argv);

double ProcessCpuSeconds();
double Median(std::vector<double> values);

// One D1 recording of the coding from 09:00:00, written once.
std::filesystem::path WriteSource(const Coding& coding, int seconds, const std::filesystem::path& folder);
// The day folder of drive C holds the source as channels 0 .. n-1.
void LayOutChannels(const std::filesystem::path& source, int channels, const qarn::playback::test::TestDrives& drives);

// The frames each channel's codec session pulled, in order.
class FrameRecorder {
public:
    explicit FrameRecorder(int channels) : m_frames(static_cast<size_t>(channels)) {}
    void Add(int channel, const uint8_t* data, int size);
    const std::vector<Frames>& All() const { return m_frames; }
    size_t Count() const;

private:
    std::mutex m_mutex;
    std::vector<Frames> m_frames;
};

} // namespace qarn::bench
