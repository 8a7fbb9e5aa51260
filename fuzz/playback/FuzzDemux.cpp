// The demultiplexer walking fuzzed bytes as a header block, then taking them
// as one delivered packet.

#include "Viewer/playback/QsfDemux.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Drives one CQSFDemux through both of its entries, Feed and then FeedPacket, so the packet meets
// whatever state the header walk left. The sinks discard all they are given, and the audio sink
// reports no decoder.
struct NullFrames : IQsfFrameSink {
    void AddFrame(QsfMediaBlock&&) override {}
};

struct NullAudio : IQsfAudioSink {
    bool HasDecoder() const override { return false; }
    bool HasDecoderFor(const qsf::Guid&) const override { return false; }
    void StopAudio() override {}
    void InitializeAudio(const qsf::Guid&, uint32_t, uint8_t) override {}
    void AddPacket(QsfMediaBlock&&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NullFrames frames;
    NullAudio audio;
    CQSFDemux demux;
    demux.Open(&frames, &audio, nullptr);
    std::vector<uint8_t> buffer(data, data + size);
    int result = 0;
    demux.Feed(buffer.data(), buffer.size(), &result, 1);
    // A new copy, because Feed was given a writable buffer and may have changed it.
    demux.FeedPacket(std::vector<uint8_t>(data, data + size), &result, 1);
    demux.GetVideoCodecKind();
    return 0;
}
