/*
 * Loads the shell's bitmaps and cursors from Qt resource paths whose file name is the resource
 * number.
 */
#include "Viewer/shell/ShellResources.h"

#include <QPixmap>
#include <QString>

namespace qarn::shell {
namespace {

// The hot spot is the click point, in pixels from the picture's top left corner.
struct CursorHotSpot {
    int id;
    int x;
    int y;
};
constexpr CursorHotSpot kCursors[] = {{701, 12, 12}, {700, 16, 16}, {104, 16, 16}};

} // namespace

QImage ShellBitmap(int resourceId)
{
    return QImage(QString(":/shell/bitmaps/%1.bmp").arg(resourceId));
}

QCursor ShellCursor(int resourceId)
{
    for (const CursorHotSpot& cursor : kCursors) {
        if (cursor.id == resourceId)
            return QCursor(QPixmap(QString(":/shell/bitmaps/%1.png").arg(resourceId)), cursor.x, cursor.y);
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace qarn::shell
