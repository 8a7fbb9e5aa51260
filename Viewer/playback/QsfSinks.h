#pragma once

// Where the demultiplexer hands what it reads: whole encoded video frames to
// a frame sink (the playback site's frame queue, export's queue) and audio
// packets to an audio sink (audio playback, export's packet queue). Both are
// called on the reading thread.

#include "Viewer/playback/QsfFormat.h"

#include <cstdint>
#include <vector>

// One packet or reassembled frame: the owned block and where its data lies.
struct QsfMediaBlock {
    std::vector<uint8_t> block;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t time = 0; // packet time stamp + the recording's start time
    bool keyFrame = false;
    int display = 1;
    const uint8_t* Data() const { return block.data() + dataOffset; }
};

class IQsfFrameSink {
public:
    virtual ~IQsfFrameSink() = default;
    // Takes the frame under the sink's own lock.
    virtual void AddFrame(QsfMediaBlock&& frame) = 0;
};

class IQsfAudioSink {
public:
    virtual ~IQsfAudioSink() = default;
    virtual bool HasDecoder() const = 0;
    virtual bool HasDecoderFor(const qsf::Guid& guid) const = 0;
    virtual void StopAudio() = 0;
    virtual void InitializeAudio(const qsf::Guid& guid, uint32_t sampleRate, uint8_t channels) = 0;
    virtual void AddPacket(QsfMediaBlock&& packet) = 0;
};
