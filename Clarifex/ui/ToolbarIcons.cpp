/*
 * Draws a toolbar icon with plain painter shapes, chosen by command id. Each call paints a new
 * transparent pixmap, and an unknown id returns it blank.
 */
#include "Clarifex/ui/ToolbarIcons.h"

#include "Clarifex/ui/core/DialogRules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qarn::clarifex {

namespace {

void Folder(QPainter& p)
{
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 5, 14, 9);
    p.drawRect(1, 3, 6, 2);
}

void Page(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 11, 14);
    // Text lines at y 4, 7 and 10; the loop stops before 13, inside the page's lower edge.
    for (int y = 4; y < 13; y += 3)
        p.drawLine(5, y, 12, y);
}

} // namespace

QIcon ToolbarIcon(int id)
{
    QPixmap pixmap(18, 17);
    // A new pixmap's pixels are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(30, 30, 30));
    switch (id) {
    case kToolOpen:
        Folder(p);
        break;
    case kToolClose:
        // The folder is drawn first so that the red cross lies on top.
        Folder(p);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(9, 8, 16, 15);
        p.drawLine(16, 8, 9, 15);
        break;
    case kToolSave:
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(1, 1, 15, 14);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 9, 5);
        p.drawRect(4, 9, 9, 6);
        break;
    case kToolPrint:
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(1, 6, 15, 7);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 9, 5);
        p.drawRect(4, 11, 9, 5);
        break;
    case kToolCopy:
        Page(p);
        // The second page is shifted two pixels left and one down, leaving the first one's edge
        // visible behind it.
        p.translate(-2, 1);
        Page(p);
        break;
    case kToolOption:
        p.setBrush(QColor(120, 120, 120));
        p.drawEllipse(3, 3, 11, 11);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 5, 5);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

} // namespace qarn::clarifex
