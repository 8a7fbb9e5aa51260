/*
 * Opens the playback library at run time and fills a table with its functions, looked up by name.
 * Load does the work and LoadHikPlayM4 keeps its result, a null one included, so a failed load is
 * not tried again. The library is not closed here, since the table points into it.
 */
#include "HikPlayM4Api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace hiktest {
namespace {

template <typename F>
bool Take(void* module, const char* name, F& function)
{
    // F is deduced from the table's member, so each address gets that member's declared type.
    function = reinterpret_cast<F>(dlsym(module, name));
    return function != nullptr;
}

HikPlayM4Api* Load()
{
    void* module = dlopen(HIKPLAYM4_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        ADD_FAILURE() << dlerror();
        return nullptr;
    }
    static HikPlayM4Api api;
    // The chain stops at the first missing name; the caller then gets null and not a half-filled
    // table.
    const bool all = Take(module, "Hik_PlayM4_SetStreamOpenMode", api.SetStreamOpenMode)
        && Take(module, "Hik_PlayM4_SetSourceBufCallBack", api.SetSourceBufCallBack)
        && Take(module, "Hik_PlayM4_OpenStream", api.OpenStream)
        && Take(module, "Hik_PlayM4_SetDecCallBackMend", api.SetDecCallBackMend)
        && Take(module, "Hik_PlayM4_SetDecCallBack", api.SetDecCallBack)
        && Take(module, "Hik_PlayM4_Play", api.Play) && Take(module, "Hik_PlayM4_PlaySound", api.PlaySound)
        && Take(module, "Hik_PlayM4_InputData", api.InputData)
        && Take(module, "Hik_PlayM4_GetLastError", api.GetLastError)
        && Take(module, "Hik_PlayM4_GetFileHeadLength", api.GetFileHeadLength)
        && Take(module, "Hik_PlayM4_GetSourceBufferRemain", api.GetSourceBufferRemain)
        && Take(module, "Hik_PlayM4_ResetSourceBufFlag", api.ResetSourceBufFlag)
        && Take(module, "Hik_PlayM4_ResetSourceBuffer", api.ResetSourceBuffer)
        && Take(module, "Hik_PlayM4_Stop", api.Stop) && Take(module, "Hik_PlayM4_CloseStream", api.CloseStream)
        && Take(module, "Hik_PlayM4_RefreshPlay", api.RefreshPlay);
    return all ? &api : nullptr;
}

} // namespace

const HikPlayM4Api* LoadHikPlayM4()
{
    static const HikPlayM4Api* api = Load();
    return api;
}

} // namespace hiktest
