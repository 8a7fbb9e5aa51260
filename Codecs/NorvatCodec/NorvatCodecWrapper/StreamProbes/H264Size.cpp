/*
 * Walks the start codes of an H.264 byte stream and takes the picture size from its sequence
 * parameter sets. ParseH264Size finds a 00 00 01, UnescapeNalUnit copies the unit behind it and
 * reports where it ends, and ParseSequenceParameterSet reads that copy bit by bit. Many fields
 * vary in length, so those ahead of the size must be consumed in order even though their values
 * are dropped.
 */
#include <vector>

#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/BitReader.h"
#include "Codecs/NorvatCodec/NorvatCodecWrapper/StreamProbes/StreamSizeProbes.h"
#include "Platform/ByteReader.h"

namespace {

constexpr uint32_t kSequenceParameterSet = 7;
constexpr uint32_t kMaxPocCycle = 255;

// The reader comes by value, so seeking here leaves the caller's position alone.
bool StartCodeAt(qarn::ByteReader bytes, size_t i)
{
    return bytes.Seek(i) && bytes.U24BE() == 1 && bytes.Ok();
}

// The NAL unit's bytes from `begin` to the next start code, without the
// emulation-prevention bytes (a 03 after two 00).
std::vector<uint8_t> UnescapeNalUnit(const qarn::ByteReader& chunk, size_t begin, size_t& end)
{
    std::vector<uint8_t> bytes;
    qarn::ByteReader reader = chunk;
    reader.Seek(begin);
    int zeros = 0;
    // Before a four-byte start code 00 00 00 01 the match comes at the second 00, so the unit
    // keeps one trailing zero, behind the fields that are parsed.
    for (end = begin; end < chunk.Size() && !StartCodeAt(chunk, end); ++end) {
        const uint8_t byte = reader.U8();
        // 00 00 03 01 becomes 00 00 01. The count restarts after a dropped 03, so 00 00 03 00 00
        // 03 loses both.
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        bytes.push_back(byte);
    }
    return bytes;
}

// Profiles whose SPS carries chroma_format_idc and the fields after it: the
// High profiles 100, 110, 122 and the withdrawn High 4:4:4 (144), and the
// later profiles of ITU-T H.264, whose sizes would otherwise be misread.
bool HasChromaFields(uint32_t profile)
{
    switch (profile) {
    case 100: case 110: case 122: case 144: case 244: case 44: case 83: case 86: case 118: case 128: case 138:
    case 139: case 134: case 135:
        return true;
    default:
        return false;
    }
}

void SkipScalingList(BitReader& bits, int size)
{
    int32_t lastScale = 8;
    int32_t nextScale = 8;
    for (int j = 0; j < size && !bits.Overrun(); ++j) {
        // After a 0 the list carries no more deltas, so the remaining entries must not read bits.
        if (nextScale != 0) {
            const int64_t sum = int64_t{lastScale} + bits.ReadSe();
            // C++ keeps the sign in %, hence the second wrap: 8 with a delta of -10 gives -2, then
            // 254.
            nextScale = static_cast<int32_t>((sum % 256 + 256) % 256);
        }
        lastScale = nextScale == 0 ? lastScale : nextScale;
    }
}

PictureSize ParseSequenceParameterSet(BitReader& bits)
{
    const uint32_t profile = bits.Read(8);
    bits.Skip(8 + 8); // constraint flags and reserved bits, level_idc
    bits.ReadUe();    // seq_parameter_set_id
    // 4:2:0 is what the standard infers when the field is absent.
    uint32_t chromaFormat = 1;
    if (HasChromaFields(profile)) {
        chromaFormat = bits.ReadUe();
        if (chromaFormat == 3) {
            bits.Skip(1);
        }
        bits.ReadUe();
        bits.ReadUe();
        bits.Skip(1);
        if (bits.Read(1) == 1) {
            const int lists = chromaFormat != 3 ? 8 : 12;
            for (int i = 0; i < lists; ++i) {
                if (bits.Read(1) == 1) {
                    SkipScalingList(bits, i < 6 ? 16 : 64);
                }
            }
        }
    }
    bits.ReadUe(); // log2_max_frame_num_minus4
    const uint32_t pocType = bits.ReadUe();
    if (pocType == 0) {
        bits.ReadUe();
    } else if (pocType == 1) {
        bits.Skip(1);
        bits.ReadSe();
        bits.ReadSe();
        const uint32_t cycle = bits.ReadUe();
        // Bounds the loop below when a damaged header yields a huge count.
        if (cycle > kMaxPocCycle) {
            return {};
        }
        for (uint32_t i = 0; i < cycle; ++i) {
            bits.ReadSe();
        }
    }
    bits.ReadUe(); // max_num_ref_frames
    bits.Skip(1);
    const int64_t widthInMbs = int64_t{bits.ReadUe()} + 1;
    const int64_t heightInMapUnits = int64_t{bits.ReadUe()} + 1;
    const int64_t frameMbsOnly = bits.Read(1);
    if (frameMbsOnly == 0) {
        bits.Skip(1);
    }
    bits.Skip(1); // direct_8x8_inference_flag
    int64_t width = widthInMbs * 16;
    // Without frame_mbs_only a map unit covers two macroblock rows: 34 units give 34 * 2 * 16 =
    // 1088 lines. A bottom crop of 2, in units of 4 for 4:2:0, then leaves 1080.
    int64_t height = heightInMapUnits * (2 - frameMbsOnly) * 16;
    if (bits.Read(1) == 1) {
        const int64_t cropUnitX = chromaFormat == 1 || chromaFormat == 2 ? 2 : 1;
        const int64_t cropUnitY = (chromaFormat == 1 ? 2 : 1) * (2 - frameMbsOnly);
        const int64_t left = bits.ReadUe();
        const int64_t right = bits.ReadUe();
        const int64_t top = bits.ReadUe();
        const int64_t bottom = bits.ReadUe();
        width -= cropUnitX * (left + right);
        height -= cropUnitY * (top + bottom);
    }
    // One check covers the reads above, so none of the values may be used before it.
    if (bits.Overrun() || width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return {};
    }
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

} // namespace

PictureSize ParseH264Size(const uint8_t* chunk, size_t length)
{
    const qarn::ByteReader bytes(chunk, length);
    PictureSize size;
    size_t i = 0;
    while (i < bytes.Size()) {
        if (!StartCodeAt(bytes, i)) {
            ++i;
            continue;
        }
        size_t end = 0;
        const std::vector<uint8_t> nal = UnescapeNalUnit(bytes, i + 3, end);
        if (!nal.empty() && (nal[0] & 0x1F) == kSequenceParameterSet) {
            BitReader bits(nal.data() + 1, nal.size() - 1);
            const PictureSize found = ParseSequenceParameterSet(bits);
            // A set that fails to parse does not erase the size of an earlier one.
            if (found.width > 0) {
                size = found;
            }
        }
        i = end;
    }
    return size;
}
