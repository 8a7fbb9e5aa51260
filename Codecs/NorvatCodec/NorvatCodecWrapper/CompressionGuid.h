#pragma once

#include <cstdint>

#include "Codecs/NorvatCodec/NorvatCodec.h"

// Codec index of a compression GUID: the video indices choose the decoder,
// the audio indices the audio decoder.
enum CodecIndex : int32_t {
    CODEC_INDEX_MPEG4 = 0,
    CODEC_INDEX_MJPEG = 1,
    CODEC_INDEX_H263 = 2,
    CODEC_INDEX_H263_FIELDS = 3, // two stacked fields at 480 lines and more
    CODEC_INDEX_H264 = 4,
    CODEC_INDEX_PCM = 6,
    CODEC_INDEX_ADPCM = 7,
    CODEC_INDEX_MULAW = 8,
    CODEC_INDEX_G7231 = 10,
    CODEC_INDEX_NONE = 12
};

inline constexpr NorvatCodecGuid kDeinterlacedMpeg4Guid = {
    0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2}};
inline constexpr NorvatCodecGuid kDeinterlacedH264Guid = {
    0x007DE809, 0xB3A0, 0x4CEE, {0xB1, 0xEF, 0xC5, 0x9A, 0x2D, 0x3C, 0x3F, 0xC8}};
inline constexpr NorvatCodecGuid kCameraH264Guid = {
    0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}};

// Compares two GUIDs as four 32-bit words.
bool SameGuid(const NorvatCodecGuid& a, const NorvatCodecGuid& b);

// Codec index of the GUID; CODEC_INDEX_NONE when it is not in the table.
int32_t MapCompressionGuid(const NorvatCodecGuid& compression);

// Session kind of the GUID (0 to 5); NORVATCODEC_KIND_NONE when it has none.
int32_t SessionKindForGuid(const NorvatCodecGuid& compression);
