#pragma once
// A picture of the skin controls with the shape it gives a window: every
// pixel that differs from a cut-away colour belongs to the shape. The
// search and post-processing programs use it too.

#include "Viewer/skin/model/SkinRecords.h"
#include "Viewer/skin/qt/BitmapResources.h"

#include <QImage>
#include <QRegion>

class QPainter;
class QWidget;

class CRegionBitmap {
public:
    CRegionBitmap() = default;
    explicit CRegionBitmap(QImage image) : m_image(std::move(image)) {}

    bool LoadResource(unsigned id, const BitmapResourceLoader& loader = LoadBitmapResource);
    bool LoadFile(const QString& path);
    bool IsNull() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

    // The colour at (x, y) as 0x00BBGGRR; 0 outside the picture.
    SkinColor Pixel(int x, int y) const;
    // The pixels of the top-left width x height that differ from `cut`, one
    // rectangle per run of them in each row.
    QRegion Region(SkinColor cut, int width, int height) const;
    void Draw(QPainter& painter, int x, int y) const;
    bool Save(const QString& path) const;

private:
    QImage m_image;
};

// Gives `window` the shape `shape`, drawn and hit only inside it. Qt takes an
// empty mask for no mask at all; an empty shape here leaves nothing of the
// window to see or to click.
void SetWindowShape(QWidget& window, const QRegion& shape);
