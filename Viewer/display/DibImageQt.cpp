// The parts of CDibImage that need Qt: bitmap resources and drawing.
#include "Viewer/display/DibImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kFileHeaderSize = 14;

} // namespace

CDibImage::CDibImage(unsigned resourceId)
{
    // The program's bitmaps are kept as ".bmp" files named by their resource
    // number; a resource is the file without its 14-byte file header.
    QFile file(QStringLiteral(":/display/bitmaps/%1.bmp").arg(resourceId));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = bytes.size() > kFileHeaderSize ? static_cast<std::size_t>(bytes.size()) - kFileHeaderSize : 0;
    LoadFromResource(std::span<const std::uint8_t>(size ? data + kFileHeaderSize : data, size));
    ReportIfFailed();
}

void CDibImage::Draw(int x, int y, int width, int height, QPainter* dc) const
{
    if (!IsLoaded() || !dc)
        return;
    std::vector<std::uint32_t> pixels = ToArgb();
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), m_width, m_height, m_width * 4,
                       QImage::Format_ARGB32);
    const QRect target(x, y, width < 1 ? m_width : width, height < 1 ? m_height : height);
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc->drawImage(target, image);
    dc->restore();
}
