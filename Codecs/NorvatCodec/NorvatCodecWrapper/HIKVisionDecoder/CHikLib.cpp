/*
 * Loads the playback library and fills one function pointer per name, noting whether all were
 * found. The pointers hold until the destructor unloads the module, so whoever calls through them
 * must keep this object alive. Loading does not throw on a missing library: callers check
 * IsComplete first.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/HIKVisionDecoder/CHikLib.h"

#include <dlfcn.h>

CHikLib::CHikLib(const std::filesystem::path& library)
{
    // This also refuses the empty path that DefaultPath gives on failure. A bare name would send
    // dlopen along the system's search path.
    if (!library.is_absolute())
        return;
    m_module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return;
    // Every function is looked up, so that all found are set even when one is missing.
    bool complete = true;
    // Take stands left of &&: the other way round, the first miss would skip the remaining
    // lookups.
    const auto take = [&](const char* name, auto& function) { complete = Take(name, function) && complete; };
    take("Hik_PlayM4_SetStreamOpenMode", pFN_SetStreamOpenMode);
    take("Hik_PlayM4_SetSourceBufCallBack", pFN_SetSourceBufCallBack);
    take("Hik_PlayM4_OpenStream", pFN_OpenStream);
    take("Hik_PlayM4_SetDecCallBackMend", pFN_SetDecCallBackMend);
    take("Hik_PlayM4_SetDecCallBack", pFN_SetDecCallBack);
    take("Hik_PlayM4_Play", pFN_Play);
    take("Hik_PlayM4_PlaySound", pFN_PlaySound);
    take("Hik_PlayM4_InputData", pFN_InputData);
    take("Hik_PlayM4_GetLastError", pFN_GetLastError);
    take("Hik_PlayM4_GetFileHeadLength", pFN_GetFileHeadLength);
    take("Hik_PlayM4_GetSourceBufferRemain", pFN_GetSourceBufferRemain);
    take("Hik_PlayM4_ResetSourceBufFlag", pFN_ResetSourceBufFlag);
    take("Hik_PlayM4_ResetSourceBuffer", pFN_ResetSourceBuffer);
    take("Hik_PlayM4_Stop", pFN_Stop);
    take("Hik_PlayM4_CloseStream", pFN_CloseStream);
    take("Hik_PlayM4_RefreshPlay", pFN_RefreshPlay);
    m_complete = complete;
}

CHikLib::~CHikLib()
{
    if (m_module)
        dlclose(m_module);
}

std::filesystem::path CHikLib::DefaultPath()
{
    Dl_info info {};
    // The address of a function in this code leads to the module that holds it, wherever the
    // process was started from.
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
