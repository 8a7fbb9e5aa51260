#include "Viewer/shell/DialogTitleFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace qarn::shell {

int DialogTitleFit::TitleWidth(const QWidget& window)
{
    const QString title = window.windowTitle();
    if (title.isEmpty())
        return 0;
    // Title bars draw the title in the bold window font; the icon and the
    // three buttons take about a title bar's height each.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = std::max(20, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return QFontMetrics(font).horizontalAdvance(title) + 4 * bar + 16;
}

void DialogTitleFit::Fit(QWidget& dialog)
{
    const int needed = TitleWidth(dialog);
    if (needed <= dialog.width())
        return;
    const QScreen* screen = dialog.screen();
    const int limit = screen ? screen->availableGeometry().width() : needed;
    const int width = std::min(needed, limit);
    if (width <= dialog.width())
        return;
    if (dialog.minimumWidth() == dialog.maximumWidth())
        dialog.setFixedWidth(width);
    else
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), std::min(width, dialog.maximumWidth())));
    if (dialog.maximumWidth() < width)
        dialog.setMaximumWidth(width);
    dialog.resize(width, dialog.height());
}

bool DialogTitleFit::eventFilter(QObject* watched, QEvent* event)
{
    // After the dialog's own show handling, which may size it (message boxes
    // do), and before anything is painted.
    // A title set while the dialog shows (a list titled with its day) too.
    const bool titled = event->type() == QEvent::WindowTitleChange && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isVisible();
    if (event->type() == QEvent::ShowToParent || titled) {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            Fit(*dialog);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qarn::shell
