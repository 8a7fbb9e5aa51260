#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CHikLib.h"

#include <dlfcn.h>

CHikLib::CHikLib(const std::filesystem::path& library)
{
    if (!library.is_absolute())
        return;
    m_module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return;
    m_complete = Take("Hik_PlayM4_SetStreamOpenMode", pFN_SetStreamOpenMode)
        & Take("Hik_PlayM4_SetSourceBufCallBack", pFN_SetSourceBufCallBack)
        & Take("Hik_PlayM4_OpenStream", pFN_OpenStream)
        & Take("Hik_PlayM4_SetDecCallBackMend", pFN_SetDecCallBackMend)
        & Take("Hik_PlayM4_SetDecCallBack", pFN_SetDecCallBack) & Take("Hik_PlayM4_Play", pFN_Play)
        & Take("Hik_PlayM4_PlaySound", pFN_PlaySound) & Take("Hik_PlayM4_InputData", pFN_InputData)
        & Take("Hik_PlayM4_GetLastError", pFN_GetLastError)
        & Take("Hik_PlayM4_GetFileHeadLength", pFN_GetFileHeadLength)
        & Take("Hik_PlayM4_GetSourceBufferRemain", pFN_GetSourceBufferRemain)
        & Take("Hik_PlayM4_ResetSourceBufFlag", pFN_ResetSourceBufFlag)
        & Take("Hik_PlayM4_ResetSourceBuffer", pFN_ResetSourceBuffer) & Take("Hik_PlayM4_Stop", pFN_Stop)
        & Take("Hik_PlayM4_CloseStream", pFN_CloseStream) & Take("Hik_PlayM4_RefreshPlay", pFN_RefreshPlay);
}

CHikLib::~CHikLib()
{
    if (m_module)
        dlclose(m_module);
}

std::filesystem::path CHikLib::DefaultPath()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&CHikLib::DefaultPath), &info) || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path {} : module.parent_path() / "libHikPlayM4.so";
}

template <typename F>
bool CHikLib::Take(const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(m_module, name));
    return function != nullptr;
}
