#pragma once
// Video encoding of generated pictures: MPEG-4, H.264 and Motion JPEG
// through NorvatCodec's encoder, H.263 through FFmpeg, and the camera
// maker's stream (H.264 and G.722 sound in its program stream) through
// hikstream.

#include "tools/qsfgen/Picture.h"
#include "Viewer/playback/QsfFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace qsfgen {

enum class VideoCoding { Mpeg4, H264, Mjpeg, H263, MakerH264 };

struct EncodedFrame {
    std::vector<uint8_t> bytes;
    bool keyFrame = false;
};

class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    // One picture; false when the encoder fails.
    virtual bool Encode(const Picture& picture, EncodedFrame& out) = 0;
};

struct VideoSettings {
    int width = 0;
    int height = 0;
    int frameRate = 1;
    int keyFrameDistance = 1;
    int soundFrequency = 0;   // of the tone that the camera maker's stream carries as its sound
};

// Null when the encoder cannot be opened with these settings.
std::unique_ptr<VideoEncoder> MakeVideoEncoder(VideoCoding coding, const VideoSettings& settings);

// The compression GUID a recording of this coding carries.
qsf::Guid VideoGuidOf(VideoCoding coding);
const char* NameOf(VideoCoding coding);

} // namespace qsfgen
