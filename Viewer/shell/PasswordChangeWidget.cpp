/*
 * Connects the password rows to a page object that holds the rules, while this class only carries
 * text in and state out. Each edit is copied to the page as it changes, so the page is up to date
 * when Change or Leave runs. Both then call ShowState, which brings the widgets in line with what
 * the page decided.
 */
#include "Viewer/shell/PasswordChangeWidget.h"

#include "Viewer/shell/PasswordTemplate.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/skin/qt/BitmapButtonEx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarn::shell {

// Members are initialized in the order the class declares them. The page comes first, and the
// edits must stay ahead of the keyboard buttons, which receive the edit pointers.
PasswordChangeWidget::PasswordChangeWidget(PasswordSettings& settings, platform::Prompter& prompter,
                                           const lang::StringTable& strings, unsigned codePage, int iterations,
                                           QWidget* parent)
    : QWidget(parent), m_page(settings, prompter, strings, codePage, iterations),
      m_currentLabel(new QLabel("Current Password")), m_current(PasswordEdit("currentEdit", codePage)),
      m_new(PasswordEdit("newEdit", codePage)), m_verify(PasswordEdit("verifyEdit", codePage)),
      m_save(new QCheckBox("Save Password")), m_change(new QPushButton("Change")),
      m_currentKeys(KeyboardButton("currentKeys", *this, m_current, FromStd(strings.Text(61467)))),
      m_newKeys(KeyboardButton("newKeys", *this, m_new, FromStd(strings.Text(61464)))),
      m_verifyKeys(KeyboardButton("verifyKeys", *this, m_verify, FromStd(strings.Text(61465))))
{
    setWindowTitle("Change Password");
    m_save->setObjectName("savePassword");
    m_change->setObjectName("change");
    m_save->setChecked(m_page.SaveChecked());
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_currentLabel, 0, 0);
    layout->addWidget(m_current, 0, 1);
    layout->addWidget(m_currentKeys, 0, 2);
    layout->addWidget(new QLabel("New Password"), 1, 0);
    layout->addWidget(m_new, 1, 1);
    layout->addWidget(m_newKeys, 1, 2);
    layout->addWidget(new QLabel("Verify Password"), 2, 0);
    layout->addWidget(m_verify, 2, 1);
    layout->addWidget(m_verifyKeys, 2, 2);
    layout->addWidget(m_save, 3, 0);
    layout->addWidget(m_change, 3, 1, 1, 2, Qt::AlignRight);
    // The empty fifth row takes the spare height and keeps the rows together at the top.
    layout->setRowStretch(4, 1);

    connect(m_current, &QLineEdit::textChanged, this, [this](const QString& t) { m_page.SetCurrent(ToStd(t)); });
    connect(m_new, &QLineEdit::textChanged, this, [this](const QString& t) { m_page.SetNew(ToStd(t)); });
    connect(m_verify, &QLineEdit::textChanged, this, [this](const QString& t) { m_page.SetVerify(ToStd(t)); });
    // clicked fires for the user's action only, so a setChecked() from code does not reach the
    // page as a choice.
    connect(m_save, &QCheckBox::clicked, this, [this](bool on) { m_page.SaveClicked(on); });
    connect(m_change, &QPushButton::clicked, this, &PasswordChangeWidget::Change);
}

void PasswordChangeWidget::Leave()
{
    m_page.Leave();
    ShowState();
}

void PasswordChangeWidget::Change()
{
    m_page.Change();
    ShowState();
}

void PasswordChangeWidget::ShowState()
{
    // Clearing an edit that holds text fires textChanged, so the page's copy of that row is
    // emptied through the same connections.
    if (m_page.Cleared()) {
        for (QLineEdit* edit : {m_current, m_new, m_verify})
            edit->clear();
    }
    // The label, edit and keyboard button of the current-password row switch together. This comes
    // before the focus step because a disabled edit cannot take the focus.
    m_currentLabel->setEnabled(m_page.CurrentRowEnabled());
    m_current->setEnabled(m_page.CurrentRowEnabled());
    m_currentKeys->setEnabled(m_page.CurrentRowEnabled());
    switch (m_page.Focus()) {
    case PasswordChangePage::Field::Current: m_current->setFocus(); break;
    case PasswordChangePage::Field::New: m_new->setFocus(); break;
    case PasswordChangePage::Field::Verify: m_verify->setFocus(); break;
    // None leaves the focus where it is.
    case PasswordChangePage::Field::None: break;
    }
}

} // namespace qarn::shell
