#pragma once
// The password dialog's form (template 323), shared by the viewer password
// dialog and the recording password dialog: the prompt, the video row (the
// password edit and its keyboard button), the audio row with "Same As
// Video", "Save Password", OK and Cancel. Each keyboard button opens the
// on-screen keyboard for its edit. Edits take at most 147 bytes of the
// language's code page.

#include <QString>

class CBitmapButtonEx;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qarn::shell {

struct PasswordTemplate {
    QLabel* prompt = nullptr;          // 1059
    QLabel* videoLabel = nullptr;      // 1063
    QLineEdit* videoEdit = nullptr;    // 1058
    CBitmapButtonEx* videoKeys = nullptr; // 1048
    QLabel* audioLabel = nullptr;      // 1064
    QLineEdit* audioEdit = nullptr;    // 1062
    CBitmapButtonEx* audioKeys = nullptr; // 1049
    QCheckBox* sameAsVideo = nullptr;  // 1061
    QCheckBox* savePassword = nullptr; // 1060
    QPushButton* ok = nullptr;         // 1
    QPushButton* cancel = nullptr;     // 2
};

// Builds the form into `dialog` (title "Input Viewer Password"); the
// widgets carry object names after their roles ("videoEdit", "ok", ...).
PasswordTemplate BuildPasswordTemplate(QDialog& dialog, unsigned codePage);

// A password-style edit that takes at most 147 bytes of the code page.
QLineEdit* PasswordEdit(const char* objectName, unsigned codePage);

// A keyboard button (pictures 343, 344) that opens the on-screen keyboard
// over `owner`. Without a caption the keyboard starts with `edit`'s text and
// what it ends with replaces the edit's; with one (its title) it starts
// empty and a text typed there replaces the edit's.
CBitmapButtonEx* KeyboardButton(const char* objectName, QWidget& owner, QLineEdit* edit, const QString& caption = {});

std::string ToStd(const QString& text);
QString FromStd(const std::string& text);

} // namespace qarn::shell
