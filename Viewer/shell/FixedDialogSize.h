#pragma once
// Dialogs of a fixed size, as the program's dialogs were designed: a window
// manager gives a resizable window a resize handle (a grey strip with two
// grips below the dialog's buttons), which does not belong to these
// dialogs. Installed once on the application, it fixes
// every dialog to the size it is shown at; a dialog whose contents later
// need more room grows to fit them. The file picker and the print preview
// stay resizable, as a dialog that sets the property "resizable" does.

#include <QObject>

class QWidget;

namespace qarn::shell {

class FixedDialogSize : public QObject {
public:
    using QObject::QObject;
    // Whether the dialog is one this fixes.
    static bool Applies(const QWidget& dialog);
    // Fixes the dialog at its size, grown to what its contents need.
    static void Fix(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qarn::shell
