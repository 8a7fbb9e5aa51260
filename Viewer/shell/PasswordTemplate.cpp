/*
 * Creates the password form's widgets, arranges them in the caller's dialog and wires what needs
 * no knowledge of that caller: clipping typed text, the on-screen keyboard and Cancel. The edits
 * are made before the keyboard buttons, because each button keeps a pointer to its edit. OK is
 * left unconnected, so the calling dialog must decide what it accepts. Text passes between Qt and
 * std::string as UTF-8.
 */
#include "Viewer/shell/PasswordTemplate.h"

#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/skin/keys/KeyInput.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarn::shell {
namespace {

// The widget starts without a parent, so the caller must place it in a layout or parent that will
// own it.
template <typename W, typename... Args> W* Named(const char* name, Args&&... args)
{
    W* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

constexpr unsigned kKeyboardPicture = 343;
constexpr unsigned kKeyboardPressedPicture = 344;

} // namespace

CBitmapButtonEx* KeyboardButton(const char* objectName, QWidget& owner, QLineEdit* edit, const QString& caption)
{
    auto* button = Named<CBitmapButtonEx>(objectName);
    button->LoadBitmaps(kKeyboardPicture, kKeyboardPressedPicture);
    // With a caption the keyboard starts empty and only a typed text
    // replaces the edit's; without one it starts with the edit's text.
    QObject::connect(button, &QAbstractButton::clicked, &owner, [&owner, edit, caption] {
        CKeyInput keyboard(&owner);
        if (caption.isEmpty())
            keyboard.SetText(ToStd(edit->text()));
        else
            keyboard.SetKind(1, caption);
        if (keyboard.exec() != QDialog::Accepted)
            return;
        const QString typed = FromStd(keyboard.Text());
        // If the edit holds "abc" and the keyboard is accepted empty, "abc" stays when there is a
        // caption and is cleared when there is none. setText raises textChanged, so listeners on
        // the edit see the new text.
        if (caption.isEmpty() || !typed.isEmpty())
            edit->setText(typed);
        edit->setFocus(Qt::OtherFocusReason);
    });
    return button;
}

QLineEdit* PasswordEdit(const char* objectName, unsigned codePage)
{
    QLineEdit* edit = Named<QLineEdit>(objectName);
    edit->setEchoMode(QLineEdit::Password);
    // textEdited fires for the user's edits but not for setText, so the correction below does not
    // call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, codePage](const QString& text) {
        const std::string clipped = ClipPassword(ToStd(text), codePage);
        // Both sizes count UTF-8 bytes; text.size() would count "é" as 1 against 2. Writing back
        // only on a difference keeps the cursor in place, since setText moves it to the end.
        if (clipped.size() != static_cast<size_t>(text.toUtf8().size()))
            edit->setText(FromStd(clipped));
    });
    return edit;
}

std::string ToStd(const QString& text)
{
    return text.toStdString();
}

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

PasswordTemplate BuildPasswordTemplate(QDialog& dialog, unsigned codePage)
{
    PasswordTemplate t;
    dialog.setWindowTitle("Input Viewer Password");
    t.prompt = Named<QLabel>("prompt", "Enter the password of the Viewer.");
    t.prompt->setWordWrap(true);
    t.videoLabel = Named<QLabel>("videoLabel", "Video");
    t.videoEdit = PasswordEdit("videoEdit", codePage);
    t.audioLabel = Named<QLabel>("audioLabel", "Audio");
    t.audioEdit = PasswordEdit("audioEdit", codePage);
    t.sameAsVideo = Named<QCheckBox>("sameAsVideo", "Same As Video");
    t.savePassword = Named<QCheckBox>("savePassword", "Save Password");
    t.ok = Named<QPushButton>("ok", "OK");
    t.cancel = Named<QPushButton>("cancel", "Cancel");
    t.ok->setDefault(true);
    // Each keyboard button opens the on-screen keyboard with its edit's
    // text; what is typed there replaces it.
    t.videoKeys = KeyboardButton("videoKeys", dialog, t.videoEdit);
    t.audioKeys = KeyboardButton("audioKeys", dialog, t.audioEdit);

    auto* rows = new QGridLayout;
    rows->addWidget(t.videoLabel, 0, 0);
    rows->addWidget(t.videoEdit, 0, 1);
    rows->addWidget(t.videoKeys, 0, 2);
    rows->addWidget(t.audioLabel, 1, 0);
    rows->addWidget(t.audioEdit, 1, 1);
    rows->addWidget(t.audioKeys, 1, 2);
    rows->addWidget(t.sameAsVideo, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(t.savePassword);
    buttons->addStretch();
    buttons->addWidget(t.ok);
    buttons->addWidget(t.cancel);
    // This layout belongs to the dialog, so adding the nested layouts to it makes the dialog the
    // parent of their widgets, and it deletes them.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(t.prompt);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    dialog.setFixedWidth(360);

    QObject::connect(t.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return t;
}

} // namespace qarn::shell
