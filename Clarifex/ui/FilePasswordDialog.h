#pragma once
// The password question of a protected recording: a masked edit, OK (only
// with a text), Cancel, and a button that opens the on-screen keyboard whose
// text replaces the edit's. The caller digests the text.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qarn::clarifex {

class SkinDresser;

class FilePasswordDialog : public QDialog {
public:
    FilePasswordDialog(QWidget* owner, SkinDresser& skin);
    ~FilePasswordDialog() override;

    // The typed text (UTF-8) after OK.
    std::string Password() const;
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* KeyboardButton() const { return m_keyboard; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenKeyboard();

    SkinDresser& m_skin;
    QWidget* m_owner;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_keyboard = nullptr;
};

// The bytes a recording digests of a typed password: the text in the
// system's code page, or in the Korean one (949) when that cannot hold it,
// as recordings store Hangul passwords.
std::string PasswordBytes(const std::string& utf8);

} // namespace qarn::clarifex
