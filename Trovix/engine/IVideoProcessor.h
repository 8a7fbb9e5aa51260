#pragma once
// The analytics server's interface, as Trovix drives it and libQuellis
// serves it: a dual interface whose methods follow IDispatch's in this
// order. Every block goes by reference (a 0x4009 variant) and is read in
// place during the call; integers are 32-bit.

#include "Platform/Com/ComTypes.h"

#include <cstdint>

namespace qarn::trovix {

using com::Guid;
using com::HRESULT;
using com::Variant;

// {C9AD808F-97EC-43A2-9994-FA4D92813235}
inline constexpr Guid kVideoProcessorClass{0xC9AD808F, 0x97EC, 0x43A2, {0x99, 0x94, 0xFA, 0x4D, 0x92, 0x81, 0x32, 0x35}};

struct ConnectBlock {
    int32_t kind = 2;
    const char* resultsPath = nullptr; // ANSI text
};

struct MotionParametersBlock {
    int32_t values[7] = {};
};

enum class ColourFormat : int32_t { Rgb24 = 0, Yuv420 = 1 };

struct VideoParametersBlock {
    int32_t colourFormat = 0;
    int32_t zero1 = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t p[4] = {};
    int32_t q[2] = {};
    int32_t r = 0;
    int32_t zero2 = 0;
    double value = 0;
};

struct SearchParametersBlock {
    int32_t kind = 1;
    int32_t count = 0;
    const int32_t* cells = nullptr; // block numbers
};

struct FrameTimeBlock {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// A picture: width x height x 3 bytes of RGB24 (the server's colour
// format), rows bottom-up.
struct PictureBlock {
    const uint8_t* bytes = nullptr;
};

// Answers of processFrame.
constexpr int32_t kMotionStarts = 1;
constexpr int32_t kMotionEnds = 2;
constexpr int32_t kMotionEndsAndStarts = 3;

class iVideoProcessor : public com::IDispatch {
public:
    // {F9B1F86A-3677-4E8A-8DAA-27A2095D54A4}
    static constexpr Guid kIid{0xF9B1F86A, 0x3677, 0x4E8A, {0x8D, 0xAA, 0x27, 0xA2, 0x09, 0x5D, 0x54, 0xA4}};

    virtual HRESULT connect(int32_t id, Variant connectBlock, const char16_t* resultsPath) = 0; // 7
    virtual HRESULT setMotionParameters(Variant motion) = 0; // 8
    virtual HRESULT setVideoParameters(Variant video) = 0; // 9
    // frameTime may be a null reference (no time); *answer receives the answer.
    virtual HRESULT processFrame(Variant picture, Variant frameTime, int32_t* answer) = 0; // 10
    virtual HRESULT endProcessing() = 0; // 11
    virtual HRESULT disconnect() = 0; // 12
    virtual HRESULT setSearchParameters(Variant search) = 0; // 13
    virtual HRESULT getResultCount(int32_t* count) = 0; // 14
    virtual HRESULT getSearchResults(Variant results) = 0; // 15
    virtual HRESULT unused16(Variant block) = 0; // 16
    virtual HRESULT unused17(const char16_t* a, const char16_t* b) = 0; // 17
    virtual HRESULT unused18(const char16_t* a) = 0; // 18
    virtual HRESULT setColourFormat(int32_t format) = 0; // 19

protected:
    ~iVideoProcessor() = default;
};

} // namespace qarn::trovix
