/*
 * Builds the cursor set from four system shapes and two bitmaps. The values initialise
 * DisplayCursors by position, so they must follow its field order.
 */
#include "Viewer/state/qt/DisplayCursors.h"

#include <QPixmap>

DisplayCursors StandardDisplayCursors()
{
    constexpr int kHandHotSpot = 16;
    return {QCursor(Qt::CrossCursor), QCursor(Qt::PointingHandCursor), QCursor(Qt::ArrowCursor),
        QCursor(Qt::SizeAllCursor),
        QCursor(QPixmap(QStringLiteral(":/display/bitmaps/800.png")), kHandHotSpot, kHandHotSpot),
        QCursor(QPixmap(QStringLiteral(":/display/bitmaps/801.png")), kHandHotSpot, kHandHotSpot)};
}
