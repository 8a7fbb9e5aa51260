#include "Codecs/NorvatCodec/VideoProcessor/PictureScaler.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

int PictureScaler::Scale(const PictureView& source, const PictureView& destination, int flags)
{
    if (source.format == destination.format && source.width == destination.width &&
        source.height == destination.height) {
        CopyPicture(source, destination);
        return 0;
    }
    // The cached context is either given back or freed and replaced.
    m_context.reset(sws_getCachedContext(m_context.release(), source.width, source.height, source.format, destination.width,
                                     destination.height, destination.format, flags, nullptr, nullptr, nullptr));
    if (m_context == nullptr) {
        return AVERROR(EINVAL);
    }
    const int rows = sws_scale(m_context.get(), source.data, source.linesize, 0, source.height, destination.data,
                               destination.linesize);
    return rows > 0 ? 0 : (rows < 0 ? rows : AVERROR(EINVAL));
}

void CopyPicture(const PictureView& source, const PictureView& destination)
{
    for (int plane = 0; plane < 4; ++plane) {
        const int rowBytes = PlaneRowBytes(source, plane);
        const int rows = PlaneRows(source, plane);
        for (int row = 0; row < rows; ++row) {
            std::memcpy(destination.data[plane] + static_cast<ptrdiff_t>(row) * destination.linesize[plane],
                        source.data[plane] + static_cast<ptrdiff_t>(row) * source.linesize[plane],
                        static_cast<size_t>(rowBytes));
        }
    }
}
