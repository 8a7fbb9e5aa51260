/*
 * Blocks in QMenu::exec and reads the command id from the chosen action's data.
 */
#include "Viewer/skin/menus/MenuRunner.h"

#include <QAction>
#include <QMenu>

int QtMenuRunner::Run(QMenu& menu, QPoint topLeft, unsigned)
{
    const QAction* chosen = menu.exec(topLeft);
    return chosen ? chosen->data().toInt() : 0;
}
