#pragma once

// Our stand-in for the camera maker's playback library: 100 ports, each
// decoding the maker's stream (40-byte file header, MPEG-2 program stream
// over H.264, with G.722 sound at 16,000 Hz in its audio packets) on a thread
// of its own and handing every picture to the decode callback as planar
// 4:2:0 in the order Y, Cr, Cb, and, once PlaySound was called, the sound as
// 16-bit PCM (one channel, 16,000 samples per second).
//
// Functions report success as nonzero; on failure Hik_PlayM4_GetLastError
// tells why. Callbacks run on the port's thread with no lock of the library
// held, so they may call the library back (except Stop and CloseStream of
// their own port).

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HIKPLAYM4_API __attribute__((visibility("default")))

#define HIK_PLAYM4_MAX_PORTS 100
#define HIK_PLAYM4_FILE_HEAD_LENGTH 40

// Error codes of Hik_PlayM4_GetLastError.
enum {
    HIK_PLAYM4_NOERROR = 0,
    HIK_PLAYM4_PARA_ERROR = 2,    // bad argument
    HIK_PLAYM4_ORDER_ERROR = 3,   // call out of order (e.g. Play before OpenStream)
    HIK_PLAYM4_DEC_ERROR = 5,     // the decoder could not be set up
    HIK_PLAYM4_BUF_FULL = 10,     // source buffer full: offer the data again later
    HIK_PLAYM4_NOT_ACCEPTING = 11 // the port takes no data: not open, or stopped
};

// Output types of HikFrameInfo: a picture, planar 4:2:0, Y then Cr then Cb;
// sound, 16-bit PCM samples of one channel at 16,000 Hz.
#define HIK_PLAYM4_T_YV12 3
#define HIK_PLAYM4_T_AUDIO16 101

typedef struct HikFrameInfo {
    int32_t width;     // pictures only
    int32_t height;    // pictures only
    int32_t timeStamp; // milliseconds since the first picture of the stream (negative before it)
    int32_t type;      // HIK_PLAYM4_T_YV12 or HIK_PLAYM4_T_AUDIO16
    int32_t frameRate; // pictures only
    uint32_t frameNumber; // pictures: 1 for the first; sound: the last picture's
} HikFrameInfo;

// Called when less than the threshold remains in the source buffer; armed
// again by Hik_PlayM4_ResetSourceBufFlag.
typedef void (*HikSourceBufCallBack)(int32_t port, uint32_t remaining, void* user, void* reserved);
// Every decoded output, picture or sound (data valid during the call only).
typedef void (*HikDecCallBackMend)(int32_t port, const char* data, int32_t size, const HikFrameInfo* info,
                                   void* user, void* reserved);
typedef void (*HikDecCallBack)(int32_t port, const char* data, int32_t size, const HikFrameInfo* info,
                               int32_t reserved1, int32_t reserved2);

// Stream mode: 0 real-time stream (the only one there is).
HIKPLAYM4_API int32_t Hik_PlayM4_SetStreamOpenMode(int32_t port, uint32_t mode);
HIKPLAYM4_API int32_t Hik_PlayM4_SetSourceBufCallBack(int32_t port, uint32_t threshold, HikSourceBufCallBack callback,
                                                      void* user, void* reserved);
// `header` is the stream's first bytes (a file header when they start with "IMKH" or "4HKH").
HIKPLAYM4_API int32_t Hik_PlayM4_OpenStream(int32_t port, const uint8_t* header, uint32_t headerSize,
                                            uint32_t bufferSize);
HIKPLAYM4_API int32_t Hik_PlayM4_SetDecCallBackMend(int32_t port, HikDecCallBackMend callback, void* user);
HIKPLAYM4_API int32_t Hik_PlayM4_SetDecCallBack(int32_t port, HikDecCallBack callback);
// Starts the port's decode thread; nothing is drawn (`window` is not used).
HIKPLAYM4_API int32_t Hik_PlayM4_Play(int32_t port, void* window);
// Hands the stream's sound to the decode callbacks from now on until CloseStream.
HIKPLAYM4_API int32_t Hik_PlayM4_PlaySound(int32_t port);
HIKPLAYM4_API int32_t Hik_PlayM4_InputData(int32_t port, const uint8_t* data, uint32_t size);
HIKPLAYM4_API uint32_t Hik_PlayM4_GetLastError(int32_t port);
HIKPLAYM4_API uint32_t Hik_PlayM4_GetFileHeadLength(void);
HIKPLAYM4_API uint32_t Hik_PlayM4_GetSourceBufferRemain(int32_t port);
HIKPLAYM4_API int32_t Hik_PlayM4_ResetSourceBufFlag(int32_t port);
// Drops the buffered data and the decoder's state.
HIKPLAYM4_API int32_t Hik_PlayM4_ResetSourceBuffer(int32_t port);
// Stops and joins the decode thread.
HIKPLAYM4_API int32_t Hik_PlayM4_Stop(int32_t port);
HIKPLAYM4_API int32_t Hik_PlayM4_CloseStream(int32_t port);
HIKPLAYM4_API int32_t Hik_PlayM4_RefreshPlay(int32_t port);

#ifdef __cplusplus
}
#endif
