// The records that cross the library's boundary keep their x86-64 layout:
// callers built against the header and the library agree on every field.
#include <gtest/gtest.h>

#include <cstddef>

#include "Codecs/NorvatCodec/NorvatCodec.h"

namespace {

// A table pairs the sizes and offsets the compiler gives for the public records with fixed
// numbers, and a single loop compares them. Changing a field's type, order or packing moves a
// number and fails the row that names it, which signals a break for callers already built.
struct FieldPlace {
    const char* name;
    size_t actual;
    size_t expected;
};

TEST(RecordLayout, FieldsSitAtTheirNaturalOffsets)
{
    // The numbers assume 8-byte pointers aligned to 8. VideoFrameDesc, for example, has bufferSize
    // at 12 and ending at 16, where buffer can start without padding; YuvPlanes at 24 bytes has
    // room for three pointers.
    const FieldPlace places[] = {
        {"sizeof NorvatCodecGuid", sizeof(NorvatCodecGuid), 16},
        {"sizeof VideoFormatInfo", sizeof(VideoFormatInfo), 128},
        {"VideoFormatInfo.chromaHeight", offsetof(VideoFormatInfo, chromaHeight), 6},
        {"sizeof YuvPlanes", sizeof(YuvPlanes), 24},
        {"DecodeRequest.length", offsetof(DecodeRequest, length), 8},
        {"DecodeRequest.outBuffer", offsetof(DecodeRequest, outBuffer), 16},
        {"DecodeRequest.outSize", offsetof(DecodeRequest, outSize), 32},
        {"VideoFrameDesc.bufferSize", offsetof(VideoFrameDesc, bufferSize), 12},
        {"VideoFrameDesc.buffer", offsetof(VideoFrameDesc, buffer), 16},
        {"EncodedPacket.length", offsetof(EncodedPacket, length), 12},
        {"EncodedPacket.data", offsetof(EncodedPacket, data), 16},
        {"EncodedOutput.length", offsetof(EncodedOutput, length), 12},
        {"EncodedOutput.buffer", offsetof(EncodedOutput, buffer), 16},
        {"VideoPlanesDesc.plane", offsetof(VideoPlanesDesc, plane), 16},
        {"VideoPlanesDesc.pitch", offsetof(VideoPlanesDesc, pitch), 48},
        {"sizeof AudioFormatInfo", sizeof(AudioFormatInfo), 16},
        {"AudioDecodeBuffer.inData", offsetof(AudioDecodeBuffer, inData), 8},
        {"AudioDecodeBuffer.outLength", offsetof(AudioDecodeBuffer, outLength), 16},
        {"AudioDecodeBuffer.outBuffer", offsetof(AudioDecodeBuffer, outBuffer), 24},
        {"AudioDecodeBuffer.flags", offsetof(AudioDecodeBuffer, flags), 32},
    };
    for (const FieldPlace& place : places) {
        // EXPECT carries on after a mismatch, so one run lists all the fields that moved.
        EXPECT_EQ(place.actual, place.expected) << place.name;
    }
}

} // namespace
