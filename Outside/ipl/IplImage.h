#pragma once

// The image-processing library's interface, as the programs call it: images
// described by a header record, lookup tables, convolution kernels and the
// functions over them. The library is loaded at run time by name
// ("iplpx.dll", on Linux libiplpx.so); its users take the functions by name.
// No function throws; a call with an image it cannot handle changes nothing.

#ifdef __cplusplus
extern "C" {
#endif

#define IPL_API __attribute__((visibility("default")))

#define IPL_DEPTH_8U 8
// Signed 16-bit pixels: a wider temporary for sums that 8 bits cannot hold
// (iplConvolve2D's destination, iplMultiplySScale's source).
#define IPL_DEPTH_SIGN ((int)0x80000000)
#define IPL_DEPTH_16S (IPL_DEPTH_SIGN | 16)

#define IPL_DATA_ORDER_PIXEL 0
#define IPL_ORIGIN_TL 0
#define IPL_ORIGIN_BL 1
#define IPL_ALIGN_DWORD 4
#define IPL_ALIGN_QWORD 8

// iplDeallocate: what to release.
#define IPL_IMAGE_HEADER 1
#define IPL_IMAGE_DATA 2
#define IPL_IMAGE_ALL (IPL_IMAGE_HEADER | IPL_IMAGE_DATA)

// iplConvolve2D: how the results of several kernels combine.
#define IPL_SUM 0

// iplFixedFilter: the library's fixed filters.
#define IPL_GAUSSIAN_3x3 6  // 1-2-1 binomial in both directions, / 16
#define IPL_GAUSSIAN_5x5 7  // 1-4-6-4-1 binomial in both directions, / 256
#define IPL_SHARPEN_3x3 10

// Lookup tables: plain lookup only.
#define IPL_LUT_LOOKUP 0

typedef struct IplImage {
    int size;                 // sizeof(IplImage)
    int channels;             // 1 (grey) or 3 (colour)
    int depth;                // IPL_DEPTH_8U or IPL_DEPTH_16S
    char colourModel[4];      // "RGB" or "GRAY"
    char channelSequence[4];  // "BGR", "RGB" or "GRAY": memory order of the channels
    int dataOrder;            // IPL_DATA_ORDER_PIXEL
    int origin;               // IPL_ORIGIN_TL or IPL_ORIGIN_BL
    int align;                // row alignment in bytes
    int width;
    int height;
    int widthStep;            // bytes of one row, aligned
    int imageSize;            // widthStep * height
    unsigned char* imageData; // the pixels; the caller's unless iplAllocateImage made them
    int ownsData;             // 1 when iplAllocateImage allocated imageData
} IplImage;

// A table of `num` keys: pixel values from key[k] up to (not including)
// key[k + 1] belong to entry k, the last key's entry up to 255.
typedef struct IplLUT {
    int num;
    int* key;
    int* value;
    int* factor;
    int interpolateType;
} IplLUT;

typedef struct IplConvKernel {
    int columns;
    int rows;
    int anchorX;
    int anchorY;
    int* values;     // rows x columns, row by row
    int shiftRight;  // the weighted sum is shifted right by this
} IplConvKernel;

IPL_API IplImage* iplCreateImageHeader(int channels, int alphaChannel, int depth, const char* colourModel,
                               const char* channelSequence, int dataOrder, int origin, int align, int width,
                               int height);
IPL_API void iplAllocateImage(IplImage* image, int doFill, int fillValue);
IPL_API void iplDeallocate(IplImage* image, int what);
IPL_API void iplSet(IplImage* image, int fillValue);

IPL_API void iplColorToGray(IplImage* source, IplImage* destination);
IPL_API void iplGrayToColor(IplImage* source, IplImage* destination, float redFactor, float greenFactor, float blueFactor);

IPL_API void iplComputeHisto(IplImage* source, IplLUT** tables);
IPL_API void iplHistoEqualize(IplImage* source, IplImage* destination, IplLUT** tables);
IPL_API void iplContrastStretch(IplImage* source, IplImage* destination, IplLUT** tables);

IPL_API IplConvKernel* iplCreateConvKernel(int columns, int rows, int anchorX, int anchorY, const int* values, int shiftRight);
IPL_API void iplDeleteConvKernel(IplConvKernel* kernel);
IPL_API void iplConvolve2D(IplImage* source, IplImage* destination, IplConvKernel** kernels, int count, int combineMethod);
// 0 on success; -1 for a filter the library does not know (nothing written).
IPL_API int iplFixedFilter(IplImage* source, IplImage* destination, int filter);
// The median of each channel over a columns x rows window whose anchor
// cell sits on the pixel; of an even count, the upper of the two middle
// values.
IPL_API void iplMedianFilter(IplImage* source, IplImage* destination, int columns, int rows, int anchorX, int anchorY);

// destination = (source * value + 127) / 255 per byte, saturated at 255;
// value must not be negative.
IPL_API void iplMultiplySScale(IplImage* source, IplImage* destination, int value);
// destination = first + second per byte, saturated at 255.
IPL_API void iplAdd(IplImage* first, IplImage* second, IplImage* destination);

IPL_API void iplBlur(IplImage* source, IplImage* destination, int columns, int rows, int anchorX, int anchorY);

#ifdef __cplusplus
}
#endif
