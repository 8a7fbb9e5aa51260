/*
 * Looks up a stream's compression GUID in one fixed table that gives two separate answers, the
 * codec index and the session kind. Both public lookups go through FindRow, which compares row by
 * row with SameGuid, and both fall back to their own "none" value when no row matches.
 */
#include "Codecs/NorvatCodec/CompressionGuid/CompressionGuid.h"

#include <array>
#include <cstring>

namespace {

struct GuidRow {
    NorvatCodecGuid guid;
    int32_t codecIndex;
    // Not always equal to codecIndex: the camera H.264 row has kind 5 but no codec index, and the
    // audio rows have an index but no kind.
    int32_t sessionKind;
};

// First equal row wins.
constexpr std::array<GuidRow, 15> kGuidTable = {{
    {kPlainMpeg4Guid, CODEC_INDEX_MPEG4, 0},
    {kDeinterlacedMpeg4Guid, CODEC_INDEX_MPEG4, 0},
    {{0x62A6D39A, 0xD170, 0x4C07, {0xBF, 0xD9, 0x8E, 0xC6, 0x7D, 0x3C, 0x6D, 0x40}}, CODEC_INDEX_MPEG4, 0},
    {kMotionJpegGuid, CODEC_INDEX_MJPEG, 1},
    {kPlainH263Guid, CODEC_INDEX_H263, 2},
    {{0x43D8BA18, 0xE3E3, 0x4176, {0x8A, 0x75, 0xBA, 0xE7, 0xFD, 0x12, 0xFE, 0x7F}}, CODEC_INDEX_H263_FIELDS, 3},
    {kPlainH264Guid, CODEC_INDEX_H264, 4},
    {kDeinterlacedH264Guid, CODEC_INDEX_H264, 4},
    {kCameraH264Guid, CODEC_INDEX_NONE, NORVATCODEC_KIND_CAMERA_H264},
    {{0x0B2A4B02, 0x98AB, 0x4C8D, {0x97, 0x23, 0xC1, 0x12, 0xD6, 0x34, 0xC0, 0xA4}}, CODEC_INDEX_PCM,
     NORVATCODEC_KIND_NONE},
    {kAdpcmAudioGuid, CODEC_INDEX_ADPCM, NORVATCODEC_KIND_NONE},
    {kMuLawAudioGuid, CODEC_INDEX_MULAW, NORVATCODEC_KIND_NONE},
    {{0xC2619019, 0x36CB, 0x4D80, {0xB8, 0xDF, 0xDC, 0xF2, 0x1E, 0xBD, 0xEB, 0xA6}}, 9, NORVATCODEC_KIND_NONE},
    {kG7231AudioGuid, CODEC_INDEX_G7231, NORVATCODEC_KIND_NONE},
    {{0xC7365765, 0xDDCC, 0x47CA, {0xA4, 0x59, 0xC6, 0x5B, 0xA5, 0x96, 0xE4, 0xFB}}, 11, NORVATCODEC_KIND_NONE},
}};

const GuidRow* FindRow(const NorvatCodecGuid& compression)
{
    for (const GuidRow& row : kGuidTable) {
        if (SameGuid(row.guid, compression)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool SameGuid(const NorvatCodecGuid& a, const NorvatCodecGuid& b)
{
    // Four words must cover the whole struct, or part of a GUID would go uncompared.
    static_assert(sizeof(NorvatCodecGuid) == 16);
    uint32_t wordsA[4];
    uint32_t wordsB[4];
    std::memcpy(wordsA, &a, sizeof wordsA);
    std::memcpy(wordsB, &b, sizeof wordsB);
    return wordsA[0] == wordsB[0] && wordsA[1] == wordsB[1] && wordsA[2] == wordsB[2] && wordsA[3] == wordsB[3];
}

int32_t MapCompressionGuid(const NorvatCodecGuid& compression)
{
    const GuidRow* row = FindRow(compression);
    // CODEC_INDEX_NONE can also come from a matching row, as for camera H.264, so it does not
    // prove the GUID unknown.
    return row ? row->codecIndex : CODEC_INDEX_NONE;
}

int32_t SessionKindForGuid(const NorvatCodecGuid& compression)
{
    const GuidRow* row = FindRow(compression);
    return row ? row->sessionKind : NORVATCODEC_KIND_NONE;
}
