#pragma once

#include <cstdint>
#include <vector>

#include "Codecs/NorvatCodec/NorvatCodec.h"

namespace codec_test {

using Bytes = std::vector<uint8_t>;

// Compression GUIDs of the decode sessions.
extern const NorvatCodecGuid kMpeg4Guid;
extern const NorvatCodecGuid kDeinterlacedMpeg4Guid;
extern const NorvatCodecGuid kMjpegGuid;
extern const NorvatCodecGuid kH263Guid;
extern const NorvatCodecGuid kH263FieldsGuid;
extern const NorvatCodecGuid kH264Guid;
extern const NorvatCodecGuid kCameraH264Guid;
extern const NorvatCodecGuid kPcmGuid;
extern const NorvatCodecGuid kAdpcmGuid;
extern const NorvatCodecGuid kMuLawGuid;
extern const NorvatCodecGuid kG7231Guid;

// A planar 4:2:0 picture (format 0) of even width and height.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    Bytes bytes;

    VideoFrameDesc Desc(uint32_t format = NORVATCODEC_FORMAT_YUV420);
    const uint8_t* Plane(int index) const;
};

// A smooth moving test picture: frame `index` of a sequence.
Picture MakeTestPicture(int32_t width, int32_t height, int index);

// An empty picture of the size.
Picture BlankPicture(int32_t width, int32_t height);

// Peak signal-to-noise ratio of the luma and both chroma planes together.
double Psnr(const Picture& a, const Picture& b);

// The picture at the three plane pointers of a delivered picture, whose rows
// are `lumaPitch` and `chromaPitch` bytes long (0: as wide as the picture).
Picture CopyPlanes(const YuvPlanes& planes, int32_t width, int32_t height, int32_t lumaPitch = 0,
                   int32_t chromaPitch = 0);

// Scales or converts a picture through the library's converter.
Picture Convert(const Picture& source, int32_t width, int32_t height, int32_t deinterlace = 0);

// Frames of a stream encoded by the library: codec 0 MPEG-4, 1 JPEG, 4 H.264.
std::vector<Bytes> EncodeWithLibrary(int32_t codec, const std::vector<Picture>& pictures,
                                     int32_t keyFrameDistance = 12, uint32_t quality = 90);

// Frames of an H.263 stream encoded with libavcodec: the baseline encoder for
// the standard sizes, the H.263+ encoder (custom picture format) otherwise.
std::vector<Bytes> EncodeH263(const std::vector<Picture>& pictures);

// G.723.1 frames at 6.3 kbit/s (24 bytes each) of a tone, from libavcodec.
std::vector<Bytes> EncodeG7231Tone(int count);

// A sequence of test pictures.
std::vector<Picture> MakeSequence(int32_t width, int32_t height, int count);

// The same picture with its two fields stacked: even rows on top, odd rows
// below, in each plane.
Picture StackFields(const Picture& picture);

} // namespace codec_test
