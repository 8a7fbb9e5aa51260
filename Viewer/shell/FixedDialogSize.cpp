#include "Viewer/shell/FixedDialogSize.h"

#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QPrintPreviewDialog>

namespace qarn::shell {
namespace {

// Marks a dialog this fixed, so a later change of its contents is followed.
constexpr const char* kFixedProperty = "qarnFixedSize";

} // namespace

bool FixedDialogSize::Applies(const QWidget& dialog)
{
    return qobject_cast<const QDialog*>(&dialog) != nullptr && dialog.isWindow()
        && qobject_cast<const QFileDialog*>(&dialog) == nullptr
        && qobject_cast<const QPrintPreviewDialog*>(&dialog) == nullptr && !dialog.property("resizable").toBool();
}

void FixedDialogSize::Fix(QWidget& dialog)
{
    const QSize size = dialog.size().expandedTo(dialog.minimumSizeHint());
    dialog.setProperty(kFixedProperty, true);
    if (dialog.minimumSize() != size || dialog.maximumSize() != size)
        dialog.setFixedSize(size);
}

bool FixedDialogSize::eventFilter(QObject* watched, QEvent* event)
{
    // Before the window is mapped (a window manager decorates it then),
    // again once it is shown (its own show handling and its title may have
    // sized it), and later when the contents of a dialog fixed here ask to
    // be laid out again.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::ShowToParent || type == QEvent::LayoutRequest)
        && watched->isWidgetType()) {
        auto* dialog = static_cast<QWidget*>(watched);
        const bool relayout = type == QEvent::LayoutRequest;
        if ((!relayout || dialog->property(kFixedProperty).toBool()) && Applies(*dialog))
            Fix(*dialog);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qarn::shell
