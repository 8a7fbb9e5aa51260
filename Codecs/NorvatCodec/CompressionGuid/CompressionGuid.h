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

inline constexpr NorvatCodecGuid kPlainMpeg4Guid = {
    0x19278EB5, 0x7054, 0x4D32, {0xB9, 0x54, 0x0A, 0x36, 0x65, 0xEF, 0xFB, 0x16}};
inline constexpr NorvatCodecGuid kDeinterlacedMpeg4Guid = {
    0xC2D4878E, 0xCCC6, 0x461C, {0x9D, 0x08, 0xC5, 0xC5, 0xCD, 0x2A, 0x7F, 0xB2}};
inline constexpr NorvatCodecGuid kMotionJpegGuid = {
    0xC23601A2, 0x3C50, 0x4C15, {0xAB, 0x38, 0xAD, 0x55, 0xBB, 0xA6, 0xED, 0xFB}};
inline constexpr NorvatCodecGuid kPlainH263Guid = {
    0x1EE11992, 0x600A, 0x444A, {0x9A, 0x6C, 0x5B, 0x5F, 0x6B, 0xB2, 0x1C, 0x96}};
inline constexpr NorvatCodecGuid kPlainH264Guid = {
    0x23E36153, 0x7C33, 0x4B65, {0x99, 0x82, 0x37, 0xF0, 0xFA, 0x45, 0xAA, 0x51}};
inline constexpr NorvatCodecGuid kDeinterlacedH264Guid = {
    0x007DE809, 0xB3A0, 0x4CEE, {0xB1, 0xEF, 0xC5, 0x9A, 0x2D, 0x3C, 0x3F, 0xC8}};
inline constexpr NorvatCodecGuid kCameraH264Guid = {
    0x50E5A76F, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}};
inline constexpr NorvatCodecGuid kAdpcmAudioGuid = {
    0x4096D92A, 0xF1B0, 0x4E1D, {0xAF, 0xC5, 0xA4, 0x9A, 0x19, 0x83, 0x73, 0x36}};
inline constexpr NorvatCodecGuid kMuLawAudioGuid = {
    0x9ABB63F8, 0x9524, 0x49EA, {0x9A, 0x4B, 0xDC, 0xF9, 0xA9, 0x97, 0x0B, 0x83}};
inline constexpr NorvatCodecGuid kG7231AudioGuid = {
    0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}};

// Compares two GUIDs as four 32-bit words.
bool SameGuid(const NorvatCodecGuid& a, const NorvatCodecGuid& b);

// Codec index of the GUID; CODEC_INDEX_NONE when it is not in the table.
int32_t MapCompressionGuid(const NorvatCodecGuid& compression);

// Session kind of the GUID (0 to 5); NORVATCODEC_KIND_NONE when it has none.
int32_t SessionKindForGuid(const NorvatCodecGuid& compression);
