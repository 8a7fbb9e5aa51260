/*
 * Turns one picture into another size or pixel format, taking a plain copy when neither differs
 * and libswscale otherwise. Scale compares the request with the shape of the context it holds, and
 * has MakeContext build a new one only when they differ. Context and shape change together and no
 * lock protects them, so one PictureScaler must not serve two threads at once.
 */
#include "Codecs/NorvatCodec/VideoProcessor/PictureScaler.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The library renames a JPEG format inside a context it makes, so a cached
// context asked for one never matched again and was made anew, with a
// warning, for every picture. The plain format with the range set instead.
struct RangedFormat {
    AVPixelFormat format;
    bool fullRange;
};

RangedFormat Ranged(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return {AV_PIX_FMT_YUV420P, true};
    case AV_PIX_FMT_YUVJ422P: return {AV_PIX_FMT_YUV422P, true};
    case AV_PIX_FMT_YUVJ444P: return {AV_PIX_FMT_YUV444P, true};
    case AV_PIX_FMT_YUVJ440P: return {AV_PIX_FMT_YUV440P, true};
    case AV_PIX_FMT_YUVJ411P: return {AV_PIX_FMT_YUV411P, true};
    default: return {format, false};
    }
}

// Sets the context up through options rather than sws_getContext, because the ranges have to be in
// place before sws_init_context reads them. A refused option or a failed initialisation gives a
// null result.
kit::ScalerPtr MakeContext(int sourceWidth, int sourceHeight, RangedFormat from, int destinationWidth,
                           int destinationHeight, RangedFormat to, int flags)
{
    kit::ScalerPtr context(sws_alloc_context());
    if (context == nullptr) {
        return nullptr;
    }
    SwsContext* c = context.get();
    const bool set = av_opt_set_int(c, "srcw", sourceWidth, 0) >= 0 && av_opt_set_int(c, "srch", sourceHeight, 0) >= 0 &&
                     av_opt_set_int(c, "src_format", from.format, 0) >= 0 &&
                     av_opt_set_int(c, "src_range", from.fullRange ? 1 : 0, 0) >= 0 &&
                     av_opt_set_int(c, "dstw", destinationWidth, 0) >= 0 &&
                     av_opt_set_int(c, "dsth", destinationHeight, 0) >= 0 &&
                     av_opt_set_int(c, "dst_format", to.format, 0) >= 0 &&
                     av_opt_set_int(c, "dst_range", to.fullRange ? 1 : 0, 0) >= 0 &&
                     av_opt_set_int(c, "sws_flags", flags, 0) >= 0;
    if (!set || sws_init_context(c, nullptr, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

} // namespace

int PictureScaler::Scale(const PictureView& source, const PictureView& destination, int flags)
{
    // The caller's formats are compared before Ranged maps them, so YUVJ420P to YUV420P at equal
    // size is not copied: it goes through libswscale, which converts full range to limited.
    if (source.format == destination.format && source.width == destination.width &&
        source.height == destination.height) {
        CopyPicture(source, destination);
        return 0;
    }
    const Shape shape{source.width, source.height, source.format, destination.width, destination.height,
                      destination.format, flags};
    if (m_context == nullptr || !(shape == m_shape)) {
        // Emptied first and filled in again only after success, so a failed build leaves neither a
        // context nor a matching shape and the next call tries again.
        m_shape = {};
        m_context = MakeContext(source.width, source.height, Ranged(source.format), destination.width,
                                destination.height, Ranged(destination.format), flags);
        if (m_context == nullptr) {
            return AVERROR(EINVAL);
        }
        m_shape = shape;
    }
    const int rows = sws_scale(m_context.get(), source.data, source.linesize, 0, source.height, destination.data,
                               destination.linesize);
    // sws_scale returns the number of rows written; none at all for a whole picture counts as an
    // error here, so 0 can mean success to the caller.
    return rows > 0 ? 0 : (rows < 0 ? rows : AVERROR(EINVAL));
}

// Row extents come from the source alone, so the destination must be at least as large. Each side
// steps by its own linesize, which lets padded and tightly packed pictures be mixed.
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
