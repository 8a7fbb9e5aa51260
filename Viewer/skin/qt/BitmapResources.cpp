/*
 * Loads BMP pictures from Qt resources or files; failure gives a null image.
 */
#include "Viewer/skin/qt/BitmapResources.h"

QImage LoadBitmapResource(unsigned id)
{
    return LoadBitmapFile(QStringLiteral(":/skin/bitmaps/%1.bmp").arg(id));
}

QImage LoadBitmapFile(const QString& path)
{
    QImage image;
    image.load(path, "BMP");
    return image;
}
