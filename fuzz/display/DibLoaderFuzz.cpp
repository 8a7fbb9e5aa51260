// The bitmap loader on arbitrary bytes, both as a ".bmp" file and as a
// bitmap resource; a loaded picture is decoded whole.
#include "Viewer/display/DibImage.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

void Decode(const CDibImage& image)
{
    if (!image.IsLoaded())
        return;
    const auto pixels = image.ToArgb();
    if (pixels.size() != static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CDibImage file;
    file.LoadFromFileBytes(bytes);
    Decode(file);
    CDibImage resource;
    resource.LoadFromResource(bytes);
    Decode(resource);
    return 0;
}
