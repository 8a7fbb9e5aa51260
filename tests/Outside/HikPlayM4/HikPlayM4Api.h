#pragma once

// The playback library loaded the way NorvatCodec loads it: by absolute path
// (the build's libHikPlayM4.so), with all 16 functions taken by name.

#include "Outside/HikPlayM4/HikPlayM4.h"

namespace hiktest {

struct HikPlayM4Api {
    decltype(&Hik_PlayM4_SetStreamOpenMode) SetStreamOpenMode;
    decltype(&Hik_PlayM4_SetSourceBufCallBack) SetSourceBufCallBack;
    decltype(&Hik_PlayM4_OpenStream) OpenStream;
    decltype(&Hik_PlayM4_SetDecCallBackMend) SetDecCallBackMend;
    decltype(&Hik_PlayM4_SetDecCallBack) SetDecCallBack;
    decltype(&Hik_PlayM4_Play) Play;
    decltype(&Hik_PlayM4_PlaySound) PlaySound;
    decltype(&Hik_PlayM4_InputData) InputData;
    decltype(&Hik_PlayM4_GetLastError) GetLastError;
    decltype(&Hik_PlayM4_GetFileHeadLength) GetFileHeadLength;
    decltype(&Hik_PlayM4_GetSourceBufferRemain) GetSourceBufferRemain;
    decltype(&Hik_PlayM4_ResetSourceBufFlag) ResetSourceBufFlag;
    decltype(&Hik_PlayM4_ResetSourceBuffer) ResetSourceBuffer;
    decltype(&Hik_PlayM4_Stop) Stop;
    decltype(&Hik_PlayM4_CloseStream) CloseStream;
    decltype(&Hik_PlayM4_RefreshPlay) RefreshPlay;
};

// The library, loaded once for the process; null when it or a function is missing.
const HikPlayM4Api* LoadHikPlayM4();

} // namespace hiktest
