#pragma once
// The viewer password dialog over its form (ViewerPasswordForm): mode 0
// takes the stored password, mode 3 sets a new one with a confirmation.

#include "Viewer/shell/PasswordTemplate.h"
#include "Viewer/shell/core/ViewerPasswordForm.h"

#include <QDialog>

namespace qarn::shell {

class ViewerPasswordDialog : public QDialog {
public:
    ViewerPasswordDialog(int mode, bool savePassword, const lang::StringTable& strings,
                         platform::Prompter& messages, unsigned codePage, QWidget* parent = nullptr);

    const platform::ViewerPasswordAnswer& Answer() const { return m_form.Answer(); }
    const PasswordTemplate& Widgets() const { return m_widgets; }

    void reject() override;

private:
    void ShowForm();

    ViewerPasswordForm m_form;
    PasswordTemplate m_widgets;
};

} // namespace qarn::shell
