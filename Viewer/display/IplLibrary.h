#pragma once

#include "Outside/ipl/IplImage.h"

#include "Platform/Modules.h"

#include <optional>

// The binding of the image-processing library: its module "iplpx.dll" is
// loaded by name from the program's folders and its functions are taken by
// name. A module that is missing, or that lacks any of the functions, is not
// used at all: IsLoaded() stays false and picture adjustment does nothing.
class IplLibrary {
public:
    // The process's binding, loaded on first use and released at exit.
    static const IplLibrary& Instance();

    IplLibrary() = default;
    IplLibrary(const IplLibrary&) = delete;
    IplLibrary& operator=(const IplLibrary&) = delete;

    bool Load();
    void Unload();
    bool IsLoaded() const { return m_module.has_value(); }

    decltype(&iplCreateImageHeader) createImageHeader = nullptr;
    decltype(&iplAllocateImage) allocateImage = nullptr;
    decltype(&iplColorToGray) colorToGray = nullptr;
    decltype(&iplGrayToColor) grayToColor = nullptr;
    decltype(&iplComputeHisto) computeHisto = nullptr;
    decltype(&iplCreateConvKernel) createConvKernel = nullptr;
    decltype(&iplConvolve2D) convolve2D = nullptr;
    decltype(&iplFixedFilter) fixedFilter = nullptr;
    decltype(&iplBlur) blur = nullptr;
    decltype(&iplSet) set = nullptr;
    decltype(&iplContrastStretch) contrastStretch = nullptr;
    decltype(&iplDeallocate) deallocate = nullptr;
    decltype(&iplHistoEqualize) histoEqualize = nullptr;
    // Kernels are released again after every use.
    decltype(&iplDeleteConvKernel) deleteConvKernel = nullptr;
    // Used by the post-processing program's filters.
    decltype(&iplMedianFilter) medianFilter = nullptr;
    decltype(&iplMultiplySScale) multiplySScale = nullptr;
    decltype(&iplAdd) add = nullptr;

private:
    void ClearFunctions();

    std::optional<qarn::platform::Module> m_module;
};
