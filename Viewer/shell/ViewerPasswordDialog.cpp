/*
 * Ties the password widgets to m_form, which holds the state: edits and ticks go in, the prompt
 * and the OK button's state come back. OK closes the dialog only when the form takes the text;
 * otherwise the prompt is refreshed for another try.
 */
#include "Viewer/shell/ViewerPasswordDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarn::shell {

ViewerPasswordDialog::ViewerPasswordDialog(int mode, bool savePassword, const lang::StringTable& strings,
                                           platform::Prompter& messages, unsigned codePage, QWidget* parent)
    : QDialog(parent), m_form(mode, savePassword, strings, messages), m_widgets(BuildPasswordTemplate(*this, codePage, strings))
{
    // Set before toggled is connected, so the initial tick does not reach the form as a click.
    m_widgets.savePassword->setChecked(m_form.SaveChecked());
    if (m_form.Title())
        setWindowTitle(FromStd(*m_form.Title()));
    connect(m_widgets.videoEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.TextChanged(ToStd(text));
        m_widgets.ok->setEnabled(m_form.OkEnabled());
    });
    connect(m_widgets.savePassword, &QCheckBox::toggled, this, [this](bool on) { m_form.SaveClicked(on); });
    connect(m_widgets.ok, &QPushButton::clicked, this, [this] {
        if (m_form.Ok(ToStd(m_widgets.videoEdit->text()))) {
            accept();
            return;
        }
        ShowForm();
        m_widgets.videoEdit->setFocus();
    });
    ShowForm();
    m_widgets.videoEdit->setFocus();
}

void ViewerPasswordDialog::ShowForm()
{
    if (m_form.Prompt())
        m_widgets.prompt->setText(FromStd(*m_form.Prompt()));
    m_widgets.ok->setEnabled(m_form.OkEnabled());
}

// Escape and closing the window also come here, so the form learns of them too.
void ViewerPasswordDialog::reject()
{
    m_form.Cancel();
    QDialog::reject();
}

} // namespace qarn::shell
