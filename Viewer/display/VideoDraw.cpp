#include "Viewer/display/VideoDraw.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>

#include <cstddef>

namespace {

QColor FromColorRef(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

bool IsPaletteDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

// Pixel x of a stored row of 1, 4 or 8 bits a pixel: its colour table index.
int PaletteIndex(const uchar* row, int x, int bitCount)
{
    switch (bitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default: return row[x];
    }
}

// The stored rows of a palette picture as an indexed image of 256 colours,
// those past the picture's colour table black.
QImage StoredPaletteImage(const uchar* bits, const BitmapInfo& info, int rows)
{
    QList<QRgb> colours(256, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < info.palette.size() && i < 256; ++i)
        colours[static_cast<qsizetype>(i)] = qRgb(info.palette[i].red, info.palette[i].green, info.palette[i].blue);
    QImage stored(info.width, rows, QImage::Format_Indexed8);
    stored.setColorTable(colours);
    for (int y = 0; y < rows; ++y) {
        const uchar* row = bits + static_cast<std::size_t>(y) * info.RowBytes();
        uchar* indices = stored.scanLine(y);
        for (int x = 0; x < info.width; ++x)
            indices[x] = static_cast<uchar>(PaletteIndex(row, x, info.bitCount));
    }
    return stored;
}

// The stored rows of the picture as an image, top row first in memory: a
// bottom-up picture shows upside down until it is drawn mirrored. A 24-bit
// picture is used in place, without a copy.
QImage StoredImage(const void* bits, const BitmapInfo& info)
{
    const int rows = info.height < 0 ? -info.height : info.height;
    const auto* bytes = static_cast<const uchar*>(bits);
    return IsPaletteDepth(info.bitCount) ? StoredPaletteImage(bytes, info, rows)
                                         : QImage(bytes, info.width, rows, info.RowBytes(), QImage::Format_BGR888);
}

} // namespace

CVideoDraw::~CVideoDraw()
{
    Close();
}

int CVideoDraw::Open(QWidget* window, int useDirectDraw)
{
    m_target = window;
    m_mode = useDirectDraw == 1 && m_ddraw.Init() ? 1 : 0;
    return m_mode == 1 ? 1 : 0;
}

int CVideoDraw::Setup(QWidget* window, int /*videoWidth*/, int /*videoHeight*/, int /*fullScreen*/,
                      int /*screenWidth*/, int /*screenHeight*/, int /*bitDepth*/, int /*overlay*/)
{
    m_target = window;
    return 1;
}

int CVideoDraw::Draw(QPainter* dc, const PixelRect& destination, const PixelRect& source, const void* bits,
                     const BitmapInfo& info, int /*useDirectDraw*/)
{
    if (!bits || !dc || (info.bitCount != 24 && !IsPaletteDepth(info.bitCount)) || info.width <= 0 ||
        info.height == 0)
        return 1;
    const int rows = info.height < 0 ? -info.height : info.height;
    const QRect picture(0, 0, info.width, rows);
    const QRect wanted = QRect(source.left, source.top, source.Width(), source.Height()).intersected(picture);
    const QRect target(destination.left, destination.top, destination.Width(), destination.Height());
    if (wanted.isEmpty() || target.isEmpty())
        return 1;
    const QImage stored = StoredImage(bits, info);
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (info.height < 0) {
        dc->drawImage(target, stored, wanted);
    } else {
        // Bottom-up rows: the wanted rectangle counted from the last stored
        // row, drawn through a vertical mirror.
        const QRect storedRect(wanted.left(), rows - 1 - wanted.bottom(), wanted.width(), wanted.height());
        dc->translate(0, target.top() + target.bottom() + 1);
        dc->scale(1, -1);
        dc->drawImage(target, stored, storedRect);
    }
    dc->restore();
    return 1;
}

int CVideoDraw::DrawText(QPainter* dc, std::uint32_t colour, int x, int y, const QString& text)
{
    if (!dc)
        return 0;
    dc->setPen(FromColorRef(colour));
    dc->drawText(x, y + QFontMetrics(dc->font()).ascent(), text);
    return 1;
}

int CVideoDraw::IsFullScreen() const
{
    return m_mode == 1 ? m_ddraw.FullScreen() : 0;
}

void CVideoDraw::Close()
{
    if (m_mode == 1)
        m_ddraw.Release();
    m_target = nullptr;
    m_mode = 0;
}
