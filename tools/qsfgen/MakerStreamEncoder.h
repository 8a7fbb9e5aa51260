#pragma once
// The camera maker's stream as the recorder stores it: each frame in the
// recorder's block, holding the picture's pack and then the pack of the sound
// until the next picture (a tone, G.722 coded), and the maker's 40-byte
// stream header in front of every key frame, so that decoding can start at
// any key frame.

#include "tools/hikstream/G722Encoder.h"
#include "tools/hikstream/H264Encoder.h"
#include "tools/hikstream/HikStream.h"
#include "tools/qsfgen/VideoCoding.h"

namespace qsfgen {

class MakerStreamEncoder final : public VideoEncoder {
public:
    explicit MakerStreamEncoder(const VideoSettings& settings);

    bool IsOpen() const { return m_pictures.IsReady() && m_sound.IsReady(); }

    bool Encode(const Picture& picture, EncodedFrame& out) override;

private:
    // Appends the pack of the sound from the last one up to the next picture.
    bool AppendSoundPack(hikstream::Bytes& packs);

    hikstream::Bytes m_header;
    hikstream::H264Encoder m_pictures;
    hikstream::G722Encoder m_sound;
    int m_frameRate;
    int m_toneFrequency;
    int64_t m_frames = 0;
    uint64_t m_soundSamples = 0;
};

} // namespace qsfgen
