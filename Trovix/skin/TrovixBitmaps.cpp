/*
 * Loads the program's bitmaps and icon from Qt resources by number; a failed bitmap load gives a
 * null image.
 */
#include "Trovix/skin/TrovixBitmaps.h"

#include <QPixmap>

namespace qarn::trovix {

QImage TrovixBitmap(unsigned id)
{
    QImage image;
    image.load(QStringLiteral(":/trovix/bitmaps/%1.bmp").arg(id), "BMP");
    return image;
}

QIcon TrovixIcon()
{
    return QIcon(QPixmap(QStringLiteral(":/trovix/bitmaps/1063.png")));
}

} // namespace qarn::trovix
