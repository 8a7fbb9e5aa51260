/*
 * Binds the image-processing module at run time, all or nothing. Load collects the function
 * pointers from a local module and moves that module into the member only when every name was
 * found, so IsLoaded() being true means that each pointer is set. The pointers are usable only as
 * long as the module is held.
 */
#include "Viewer/display/IplLibrary.h"

namespace {

constexpr const char* kModuleName = "iplpx.dll";

template <typename F>
bool Take(const qarn::platform::Module& module, const char* name, F*& pointer)
{
    // The pointer is assigned even when the name is missing, so a failed Load has to clear what
    // was taken.
    pointer = module.Function<F>(name);
    return pointer != nullptr;
}

} // namespace

const IplLibrary& IplLibrary::Instance()
{
    static IplLibrary library;
    // A static's initialiser runs once, also with several threads arriving together, so a failed
    // load is not tried again here.
    static const bool loaded = library.Load();
    (void)loaded;
    return library;
}

bool IplLibrary::Load()
{
    // Dropping the old binding first means a failed reload leaves nothing loaded.
    Unload();
    auto module = qarn::platform::Module::Load(kModuleName);
    if (!module)
        return false;
    // The chain stops at the first missing name.
    const bool complete = Take(*module, "iplCreateImageHeader", createImageHeader) &&
                          Take(*module, "iplAllocateImage", allocateImage) &&
                          Take(*module, "iplColorToGray", colorToGray) &&
                          Take(*module, "iplGrayToColor", grayToColor) &&
                          Take(*module, "iplComputeHisto", computeHisto) &&
                          Take(*module, "iplHistoEqualize", histoEqualize) &&
                          Take(*module, "iplCreateConvKernel", createConvKernel) &&
                          Take(*module, "iplConvolve2D", convolve2D) &&
                          Take(*module, "iplFixedFilter", fixedFilter) && Take(*module, "iplBlur", blur) &&
                          Take(*module, "iplSet", set) && Take(*module, "iplContrastStretch", contrastStretch) &&
                          Take(*module, "iplDeallocate", deallocate) &&
                          Take(*module, "iplDeleteConvKernel", deleteConvKernel) &&
                          Take(*module, "iplMedianFilter", medianFilter) &&
                          Take(*module, "iplMultiplySScale", multiplySScale) && Take(*module, "iplAdd", add);
    if (!complete) {
        ClearFunctions();
        return false;
    }
    m_module = std::move(module);
    return true;
}

void IplLibrary::Unload()
{
    // The pointers go before the module whose code they refer to.
    ClearFunctions();
    m_module.reset();
}

void IplLibrary::ClearFunctions()
{
    createImageHeader = nullptr;
    allocateImage = nullptr;
    colorToGray = nullptr;
    grayToColor = nullptr;
    computeHisto = nullptr;
    createConvKernel = nullptr;
    convolve2D = nullptr;
    fixedFilter = nullptr;
    blur = nullptr;
    set = nullptr;
    contrastStretch = nullptr;
    deallocate = nullptr;
    histoEqualize = nullptr;
    deleteConvKernel = nullptr;
    medianFilter = nullptr;
    multiplySScale = nullptr;
    add = nullptr;
}
