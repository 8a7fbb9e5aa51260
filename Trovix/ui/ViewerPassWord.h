#pragma once
// The password of a protected recording: a masked edit, OK only while it
// holds text, and a keyboard button whose on-screen keyboard replaces the
// edit's text. The caller checks the text.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QAbstractButton;

namespace qarn::trovix {

class CViewerPassWord : public QDialog {
    Q_OBJECT
public:
    // `keyboard` runs the on-screen keyboard: the typed text, or nothing
    // when it was cancelled. The program's runs the viewer's `CKeyInput`.
    using Keyboard = std::function<std::optional<std::string>(QWidget* owner)>;
    CViewerPassWord(QWidget* parent, Keyboard keyboard);

    // After OK: the text of the edit.
    const std::string& Password() const { return m_password; }

    QLineEdit* PasswordEdit() const { return m_edit; }
    QAbstractButton* OkButton() const { return m_ok; }
    QAbstractButton* KeyboardButton() const { return m_keyboardButton; }

    // The viewer's on-screen keyboard, run modally.
    static std::optional<std::string> RunKeyInput(QWidget* owner);

private:
    Keyboard m_keyboard;
    std::string m_password;
    QLineEdit* m_edit = nullptr;
    QAbstractButton* m_ok = nullptr;
    QAbstractButton* m_keyboardButton = nullptr;
};

} // namespace qarn::trovix
