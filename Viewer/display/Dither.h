#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Turns one planar 4:2:0 picture (planes luma, Cb, Cr) into 24-bit blue-green-red pixels stored
// bottom row first, ready to be drawn as a bottom-up bitmap. Two routines
// exist: a table-driven one with full-range coefficients and a fast one with
// video-range coefficients; which one runs is decided process-wide by the
// latest Prepare of any converter.
class CDither {
public:
    CDither();
    virtual ~CDither();
    CDither(const CDither&) = delete;
    CDither& operator=(const CDither&) = delete;

    // 1 on success; 0 for a type other than 1, 2 or 3 (nothing changes) or
    // when the buffer cannot be allocated (the converter stays unprepared).
    int Prepare(int width, int height, int type, int noFastPath);

    // Converts one picture into the output buffer and stores its address in
    // *outBits. A picture larger than the prepared size, or a converter that
    // is not prepared, converts nothing and stores a null address.
    void Convert(int width, int height, int chromaStride, const YuvPlanes* planes, void** outBits);

    void FreeBuffer();
    int NeedsPrepare() const { return m_notPrepared; }
    int Type() const { return m_type; }
    // The output buffer (32-byte aligned), null while unprepared.
    const std::uint8_t* Bits() const { return m_output; }

    // Whether the processor offers the packed-integer instructions of the
    // fast routine.
    static int HasMmx();
    // The process-wide routine choice: 1 fast, 0 table, -1 not yet decided.
    static int FastPathFlag();

    // The table routine (full range).
    static void ConvertPlain(int width, int height, const YuvPlanes& planes, std::uint8_t* out);
    // The fast routine (video range) with the widest kernel this processor
    // runs; every kernel gives the same bytes.
    static void ConvertMmx(int width, int height, int chromaStride, const YuvPlanes& planes, std::uint8_t* out);

private:
    int m_type = 1;
    std::vector<std::uint8_t> m_storage; // the output buffer with room to align it
    std::uint8_t* m_output = nullptr;
    int m_notPrepared = 1;
    std::size_t m_preparedBytes = 0;
};
