#pragma once

// NorvatCodec: decodes the recorder's video and audio, and encodes and
// converts pictures, through 24 plain C functions.
//
// Results: 0 success, 1 failure (also when a session kind lacks the
// operation or a handle holds no session), 2 a NULL handle, decoder or
// required pointer. No function throws; the Create/Init functions return
// NULL only when memory runs out.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NORVATCODEC_API __attribute__((visibility("default")))

// The 16-byte Windows GUID that a recording stores for its stream coding.
typedef struct NorvatCodecGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} NorvatCodecGuid;

// Session kinds reported by NorvatCodecWrapper_GetCompressionType.
enum {
    NORVATCODEC_KIND_MPEG4 = 0,
    NORVATCODEC_KIND_MJPEG = 1,
    NORVATCODEC_KIND_H263 = 2,
    NORVATCODEC_KIND_H263_FIELDS = 3,
    NORVATCODEC_KIND_H264 = 4,
    NORVATCODEC_KIND_CAMERA_H264 = 5,
    NORVATCODEC_KIND_NONE = 12
};

// Picture size a session delivers; the library writes the first 8 bytes only.
typedef struct VideoFormatInfo {
    uint16_t width;
    uint16_t height;
    uint16_t chromaWidth;
    uint16_t chromaHeight;
    uint8_t rest[120];
} VideoFormatInfo;

// Three planes of a 4:2:0 picture of the delivered size, owned by the
// session. Kinds 0 to 4: luma, Cb, Cr. Kind 5: luma, Cr, Cb.
typedef struct YuvPlanes {
    uint8_t* first;
    uint8_t* second;
    uint8_t* third;
} YuvPlanes;

// Copies one whole encoded frame into `buffer` (at most `bufferSize` bytes)
// and returns its length; 0 or less ends the decode pass. `*info` is zeroed
// by the session and never read. For kind 5 the caller also writes the
// frame's 32-bit time stamp in the four bytes after the frame.
typedef int32_t (*ReadEncodedFrameCallback)(uint8_t* buffer, int32_t bufferSize, int32_t* info, void* readUser);

// One decoded picture, valid during the call only; `planes->first` is NULL
// after a frame that failed to decode. Kind 5 calls the four-argument form
// DecodedFrameCallbackWithTime through this pointer type.
typedef void (*DecodedFrameCallback)(YuvPlanes* planes, int32_t frameNumber, void* frameUser);
typedef void (*DecodedFrameCallbackWithTime)(YuvPlanes* planes, int32_t frameNumber, void* frameUser,
                                             uint32_t timestamp);

// Argument of NorvatCodecWrapper_Decode.
typedef struct DecodeRequest {
    const void* data;
    int32_t length;
    void* outBuffer; // picture in format 0 of VideoFrameDesc
    int32_t reserved1;
    int32_t reserved2;
    int32_t outSize; // bytes at outBuffer
} DecodeRequest;

// Picture formats of VideoFrameDesc and VideoPlanesDesc.
enum {
    NORVATCODEC_FORMAT_YUV420 = 0, // planar Y, Cb, Cr
    NORVATCODEC_FORMAT_YV12 = 1,   // planar Y, Cr, Cb
    NORVATCODEC_FORMAT_RGB24 = 2,  // packed bytes R, G, B
    NORVATCODEC_FORMAT_RGB32 = 3   // packed bytes R, G, B, 0
};

// A picture of the direct functions: formats 0 and 1 take w*h*3/2 bytes,
// format 2 w*h*3, format 3 w*h*4.
typedef struct VideoFrameDesc {
    uint32_t format;
    int32_t width;
    int32_t height;
    int32_t bufferSize;
    void* buffer;
} VideoFrameDesc;

// Input of NorvatCodec_VideoDecode.
typedef struct EncodedPacket {
    int32_t reserved[3];
    int32_t length;
    const void* data;
} EncodedPacket;

// Output of NorvatCodec_VideoEncode. `length` is the capacity of `buffer` on
// the way in and the bytes written on the way out.
typedef struct EncodedOutput {
    uint32_t frameType; // 1 key frame, 2 other frame (MPEG-4 and H.264)
    uint32_t reserved1;
    uint32_t reserved2;
    int32_t length;
    void* buffer;
} EncodedOutput;

// A picture given by planes and line pitches: formats 0 and 1 use planes 0
// to 2, formats 2 and 3 plane 0.
typedef struct VideoPlanesDesc {
    uint32_t format;
    uint32_t width;
    uint32_t height;
    void* plane[4];
    int32_t pitch[4];
} VideoPlanesDesc;

// Copied whole by NorvatCodec_AudioDecodeInit; bit 0 of byte 4 (bit 0 of
// value[1]) switches the G.723.1 postfilter on.
typedef struct AudioFormatInfo {
    uint32_t value[4];
} AudioFormatInfo;

// In and out record of NorvatCodec_AudioDecode. `outLength` is the capacity
// of `outBuffer` in bytes on the way in and the bytes written on the way out
// (G.723.1 with a NULL outBuffer: the bytes the call would write).
typedef struct AudioDecodeBuffer {
    int32_t inLength;
    const uint8_t* inData;
    int32_t outLength;
    int16_t* outBuffer;
    int32_t flags; // bit 0: the G.723.1 frames of this call are erased
} AudioDecodeBuffer;

#ifdef __cplusplus
struct NorvatCodecWrapper;
class CVideoDecoder;
class CVideoEncoder;
class CAudioDecoder;
#else
typedef struct NorvatCodecWrapper NorvatCodecWrapper;
typedef struct CVideoDecoder CVideoDecoder;
typedef struct CVideoEncoder CVideoEncoder;
typedef struct CAudioDecoder CAudioDecoder;
#endif

// Decode sessions behind an opaque handle.
NORVATCODEC_API struct NorvatCodecWrapper* NorvatCodecWrapper_Create(NorvatCodecGuid compression);
NORVATCODEC_API int32_t NorvatCodecWrapper_Initialize(struct NorvatCodecWrapper* h, const uint8_t* firstChunk,
                                                      int32_t firstChunkLength, int32_t downscale, int32_t reserved,
                                                      VideoFormatInfo* format, ReadEncodedFrameCallback read,
                                                      void* readUser, DecodedFrameCallback frame, void* frameUser);
NORVATCODEC_API int32_t NorvatCodecWrapper_BeginDecode(struct NorvatCodecWrapper* h);
NORVATCODEC_API int32_t NorvatCodecWrapper_ClearBuffer(struct NorvatCodecWrapper* h);
NORVATCODEC_API int32_t NorvatCodecWrapper_GetCompressionType(struct NorvatCodecWrapper* h, int32_t* kind);
NORVATCODEC_API int32_t NorvatCodecWrapper_SetZoomParams(struct NorvatCodecWrapper* h, int32_t left, int32_t right,
                                                         int32_t top, int32_t bottom);
NORVATCODEC_API int32_t NorvatCodecWrapper_GetUpdatedImage(struct NorvatCodecWrapper* h, YuvPlanes* planes,
                                                           int32_t reserved1, int32_t reserved2);
NORVATCODEC_API int32_t NorvatCodecWrapper_GetZoomInfo(struct NorvatCodecWrapper* h, int32_t* sourceWidth,
                                                       int32_t* sourceHeight, int32_t* outputWidth,
                                                       int32_t* outputHeight);
NORVATCODEC_API int32_t NorvatCodecWrapper_DirectInit(struct NorvatCodecWrapper* h);
NORVATCODEC_API int32_t NorvatCodecWrapper_Decode(struct NorvatCodecWrapper* h, DecodeRequest* request);
// Lets a session of kinds 0 to 4 hand its pictures with rows longer than the
// picture is wide: luma rows of *lumaPitch bytes, Cb and Cr rows of
// *chromaPitch bytes, each plane where YuvPlanes points (the planes need not
// follow each other). The decoder then writes each picture of the session's
// size where it is handed over, with the rows it aligns, and none is copied.
// Called after Initialize and before BeginDecode; the pitches hold for the
// session (a session that copies its pictures anyway, such as a downscaled
// one, gives the width and half of it). Without this call every row is as
// wide as the picture and the planes follow each other. 1 for kind 5 and a
// session not initialized.
NORVATCODEC_API int32_t NorvatCodecWrapper_UsePitchedPictures(struct NorvatCodecWrapper* h, int32_t* lumaPitch,
                                                              int32_t* chromaPitch);
NORVATCODEC_API int32_t NorvatCodecWrapper_Close(struct NorvatCodecWrapper* h);

// Direct video decoder.
NORVATCODEC_API CVideoDecoder* NorvatCodec_VideoDecodeInit(NorvatCodecGuid compression, int32_t ownBuffer);
NORVATCODEC_API int32_t NorvatCodec_VideoDecode(CVideoDecoder* decoder, const EncodedPacket* packet,
                                                VideoFrameDesc* out);
NORVATCODEC_API int32_t NorvatCodec_VideoDecodeGetLastFrame(CVideoDecoder* decoder, VideoFrameDesc* out,
                                                            int32_t left, int32_t right, int32_t top, int32_t bottom);
NORVATCODEC_API int32_t NorvatCodec_VideoDecodeClose(CVideoDecoder* decoder);

// Video encoder: codec 0 MPEG-4 Part 2, 1 JPEG, 4 H.264; quality 0 to 100.
NORVATCODEC_API CVideoEncoder* NorvatCodec_VideoEncodeInit(int32_t codec, int32_t keyFrameDistance, uint32_t quality,
                                                           int32_t interlaced);
NORVATCODEC_API int32_t NorvatCodec_VideoEncode(CVideoEncoder* encoder, const VideoFrameDesc* in,
                                                EncodedOutput* out);
NORVATCODEC_API int32_t NorvatCodec_VideoEncodeClose(CVideoEncoder* encoder);

// Picture converter: colour conversion, deinterlacing, cropping, resizing.
// The crop rectangle is left, top, right, bottom here.
NORVATCODEC_API int32_t NorvatCodec_ProcessVideo(const VideoFrameDesc* in, VideoFrameDesc* out, int32_t deinterlace,
                                                 int32_t left, int32_t top, int32_t right, int32_t bottom);
NORVATCODEC_API int32_t NorvatCodec_ProcessVideo2(const VideoPlanesDesc* in, VideoPlanesDesc* out,
                                                  int32_t deinterlace);

// Audio decoders: IMA-style ADPCM, G.711 mu-law, G.723.1.
NORVATCODEC_API CAudioDecoder* NorvatCodec_AudioDecodeInit(NorvatCodecGuid compression,
                                                           const AudioFormatInfo* format);
NORVATCODEC_API int32_t NorvatCodec_AudioDecode(CAudioDecoder* decoder, AudioDecodeBuffer* io);
NORVATCODEC_API int32_t NorvatCodec_AudioDecodeClose(CAudioDecoder* decoder);

#ifdef __cplusplus
}
#endif
