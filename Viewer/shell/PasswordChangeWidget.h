#pragma once
// The "Change Password" page of the option sheet over PasswordChangePage:
// current, new and verify password rows, each with its keyboard button,
// "Save Password" and "Change".

#include "Viewer/shell/core/PasswordChangePage.h"

#include <QWidget>

class CBitmapButtonEx;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qarn::shell {

class PasswordChangeWidget : public QWidget {
public:
    PasswordChangeWidget(PasswordSettings& settings, platform::Prompter& prompter, const lang::StringTable& strings,
                         unsigned codePage, int iterations, QWidget* parent = nullptr);

    // Leaving the page (the sheet switches tabs or closes) empties the rows.
    void Leave();

    QLineEdit* CurrentEdit() const { return m_current; }
    QLineEdit* NewEdit() const { return m_new; }
    QLineEdit* VerifyEdit() const { return m_verify; }
    QLabel* CurrentLabel() const { return m_currentLabel; }
    QCheckBox* SaveBox() const { return m_save; }
    QPushButton* ChangeButton() const { return m_change; }

private:
    void Change();
    void ShowState();

    PasswordChangePage m_page;
    QLabel* m_currentLabel;
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_verify;
    QCheckBox* m_save;
    QPushButton* m_change;
    CBitmapButtonEx* m_currentKeys;
    CBitmapButtonEx* m_newKeys;
    CBitmapButtonEx* m_verifyKeys;
};

} // namespace qarn::shell
