#pragma once

#include "Outside/HikPlayM4/HikPlayM4.h"

#include <filesystem>

// The camera maker's playback library, loaded by absolute path (by default
// libHikPlayM4.so beside this library) with the 16 functions the camera path
// takes by name. A missing library or function leaves it incomplete.
class CHikLib {
public:
    explicit CHikLib(const std::filesystem::path& library = DefaultPath());
    virtual ~CHikLib();
    CHikLib(const CHikLib&) = delete;
    CHikLib& operator=(const CHikLib&) = delete;

    // The library in the folder of the module that holds this code.
    static std::filesystem::path DefaultPath();

    // Loaded, with all 16 functions.
    bool IsComplete() const { return m_complete; }

    decltype(&Hik_PlayM4_SetStreamOpenMode) pFN_SetStreamOpenMode = nullptr;
    decltype(&Hik_PlayM4_SetSourceBufCallBack) pFN_SetSourceBufCallBack = nullptr;
    decltype(&Hik_PlayM4_OpenStream) pFN_OpenStream = nullptr;
    decltype(&Hik_PlayM4_SetDecCallBackMend) pFN_SetDecCallBackMend = nullptr;
    decltype(&Hik_PlayM4_SetDecCallBack) pFN_SetDecCallBack = nullptr;
    decltype(&Hik_PlayM4_Play) pFN_Play = nullptr;
    decltype(&Hik_PlayM4_PlaySound) pFN_PlaySound = nullptr;
    decltype(&Hik_PlayM4_InputData) pFN_InputData = nullptr;
    decltype(&Hik_PlayM4_GetLastError) pFN_GetLastError = nullptr;
    decltype(&Hik_PlayM4_GetFileHeadLength) pFN_GetFileHeadLength = nullptr;
    decltype(&Hik_PlayM4_GetSourceBufferRemain) pFN_GetSourceBufferRemain = nullptr;
    decltype(&Hik_PlayM4_ResetSourceBufFlag) pFN_ResetSourceBufFlag = nullptr;
    decltype(&Hik_PlayM4_ResetSourceBuffer) pFN_ResetSourceBuffer = nullptr;
    decltype(&Hik_PlayM4_Stop) pFN_Stop = nullptr;
    decltype(&Hik_PlayM4_CloseStream) pFN_CloseStream = nullptr;
    decltype(&Hik_PlayM4_RefreshPlay) pFN_RefreshPlay = nullptr;

private:
    template <typename F>
    bool Take(const char* name, F& function);

    void* m_module = nullptr;
    bool m_complete = false;
};
