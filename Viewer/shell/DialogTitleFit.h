#pragma once
// Dialogs as wide as their titles: a window manager's title bar shows the
// title beside its icon and buttons, and a dialog laid out for its fields
// alone (a password question, a message box, a list with a long date in its
// title) would show the title cut short. Installed once on the application,
// it widens every dialog that is shown to fit its title.

#include <QObject>

class QWidget;

namespace qarn::shell {

class DialogTitleFit : public QObject {
public:
    using QObject::QObject;
    // The width a title bar needs for `window`'s title, its icon and buttons.
    static int TitleWidth(const QWidget& window);
    // Widens the dialog when it is narrower than its title needs.
    static void Fit(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qarn::shell
