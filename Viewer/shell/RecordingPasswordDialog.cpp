/*
 * Adapts the shared password form to recordings, keeping the audio row in step with the video row
 * and storing both passwords in m_entry when OK is clicked.
 */
#include "Viewer/shell/RecordingPasswordDialog.h"

#include "Viewer/lang/StringTable.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarn::shell {

RecordingPasswordDialog::RecordingPasswordDialog(int mode, const lang::StringTable& strings, unsigned codePage,
                                                 QWidget* parent)
    : QDialog(parent), m_widgets(BuildPasswordTemplate(*this, codePage))
{
    PasswordTemplate& w = m_widgets;
    w.savePassword->hide();
    setWindowTitle(FromStd(strings.Text(63005)));
    w.prompt->setText(FromStd(strings.Text(mode == 2 ? 63010 : 63006)));
    // The lambdas refer to m_widgets, a member that lives as long as the dialog they serve.
    const auto follow = [&w](bool same) {
        w.audioEdit->setEnabled(!same);
        w.audioKeys->setEnabled(!same);
    };
    w.sameAsVideo->setChecked(true);
    // Called by hand because toggled is not connected yet when the box is checked above.
    follow(true);
    connect(w.sameAsVideo, &QCheckBox::toggled, this, follow);
    connect(w.videoEdit, &QLineEdit::textChanged, this, [&w](const QString& text) {
        w.ok->setEnabled(!text.isEmpty());
        if (w.sameAsVideo->isChecked())
            w.audioEdit->setText(text);
    });
    connect(w.audioEdit, &QLineEdit::textChanged, this,
            [&w](const QString& text) { w.ok->setEnabled(!text.isEmpty()); });
    connect(w.ok, &QPushButton::clicked, this, [this] {
        // The entry is filled before accept ends exec, as the caller reads it right after; Cancel
        // never gets here.
        m_entry.ok = true;
        m_entry.video = ToStd(m_widgets.videoEdit->text());
        m_entry.audio = m_widgets.sameAsVideo->isChecked() ? m_entry.video : ToStd(m_widgets.audioEdit->text());
        accept();
    });
    w.videoEdit->setFocus();
}

} // namespace qarn::shell
