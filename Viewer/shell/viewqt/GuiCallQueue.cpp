/*
 * Posts through Qt's event queue, so even a same-thread call runs after Post returns.
 */
#include "Viewer/shell/viewqt/GuiCallQueue.h"

#include <QMetaObject>

namespace qarn::viewqt {

void GuiCallQueue::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_context, std::move(call), Qt::QueuedConnection);
}

} // namespace qarn::viewqt
