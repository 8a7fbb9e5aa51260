/*
 * Lays out the password prompt and wires its controls in the constructor. Text reaches the edit by
 * typing or from the injected keyboard function, and both routes raise textChanged, which switches
 * OK. OK copies the edit into m_password, so Password() is read after the dialog was accepted.
 * RunKeyInput has the signature of the injected function and can be passed as it is.
 */
#include "Trovix/ui/ViewerPassWord.h"

#include "Trovix/skin/TrovixBitmaps.h"
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"
#include "Viewer/skin/keys/KeyInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarn::trovix {

CViewerPassWord::CViewerPassWord(QWidget* parent, Keyboard keyboard)
    : QDialog(parent)
    , m_keyboard(std::move(keyboard))
{
    setWindowTitle("The searched file is encoded with a password.");
    setFixedSize(330, 120);
    auto* prompt = new QLabel("Please enter the password for the recorded.", this);
    prompt->setObjectName("c4026");
    prompt->setGeometry(14, 10, 300, 20);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("c4025");
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setGeometry(14, 38, 250, 24);
    auto* keys = new CqxUIBnTrackLookImgAutoRGN(this);
    keys->LoadBitmaps(4063, 4063, 4061, 4061, 0, 0, TrovixBitmap);
    keys->SetRegionColour(0xFFFFFF);
    keys->move(276, 37);
    keys->setObjectName("c4066");
    m_keyboardButton = keys;
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("c1");
    m_ok->setGeometry(70, 80, 80, 28);
    // The edit starts empty and textChanged has not fired yet, so OK has to be switched off by
    // hand.
    m_ok->setEnabled(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("c2");
    cancel->setGeometry(180, 80, 80, 28);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] {
        // Stored before accept() ends the dialog, so a caller returning from exec() finds it.
        // Cancel does not touch m_password.
        m_password = m_edit->text().toStdString();
        accept();
    });
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_keyboardButton, &QAbstractButton::clicked, this, [this] {
        // An empty function object counts as a cancelled keyboard: the edit keeps its text. An
        // empty typed string is a result, though; it clears the edit and so disables OK.
        if (const std::optional<std::string> typed = m_keyboard ? m_keyboard(this) : std::nullopt)
            m_edit->setText(QString::fromStdString(*typed));
    });
    if (parent)
        move(parent->geometry().center() - rect().center());
    m_edit->setFocus();
}

std::optional<std::string> CViewerPassWord::RunKeyInput(QWidget* owner)
{
    CKeyInput keys(owner);
    if (keys.exec() != QDialog::Accepted)
        return std::nullopt;
    return keys.Text();
}

} // namespace qarn::trovix
