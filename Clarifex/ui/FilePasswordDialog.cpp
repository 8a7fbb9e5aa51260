/*
 * Asks for a recording's password in a masked edit that can also be filled from the on-screen
 * keyboard. The constructor places and connects the controls first and then attaches the skin,
 * which supplies the prompt and the button words. After the dialog is accepted the caller reads
 * Password() and turns it into the recording's bytes with PasswordBytes.
 */
#include "Clarifex/ui/FilePasswordDialog.h"

#include "Clarifex/ui/SkinDresser.h"
#include "Platform/Text.h"
#include "Viewer/skin/keys/KeyInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace qarn::clarifex {

namespace {

QIcon KeyboardIcon()
{
    QPixmap pixmap(24, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRoundedRect(0, 0, 23, 15, 2, 2);
    // Eighteen keys of 2 x 2 pixels, with the middle row shifted right by one. Row 1, key 5 starts
    // at x = 2 + 15 + 1 = 18 and y = 3 + 4 = 7.
    for (int row = 0; row < 3; ++row)
        for (int key = 0; key < 6; ++key)
            painter.fillRect(2 + key * 3 + (row % 2), 3 + row * 4, 2, 2, QColor(40, 40, 40));
    return QIcon(pixmap);
}

QString Text(SkinDresser& skin, QWidget* window, const char* key)
{
    return QString::fromStdString(SkinText(skin, window, key));
}

} // namespace

FilePasswordDialog::FilePasswordDialog(QWidget* owner, SkinDresser& skin)
    : QDialog(owner), m_skin(skin), m_owner(owner)
{
    setObjectName(QStringLiteral("FilePasswordDialog"));
    setWindowTitle(QStringLiteral("Search "));
    resize(300, 110);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1020"));
    m_prompt->setGeometry(12, 10, 276, 20);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1019"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setGeometry(12, 36, 236, 24);
    m_keyboard = new QPushButton(this);
    m_keyboard->setObjectName(QStringLiteral("1021"));
    m_keyboard->setIcon(KeyboardIcon());
    m_keyboard->setGeometry(256, 36, 32, 24);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(112, 72, 84, 26);
    m_ok->setDefault(true);
    // The edit starts empty, so OK starts disabled; textChanged then keeps the two in step, also
    // when the on-screen keyboard sets the text.
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setGeometry(204, 72, 84, 26);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_keyboard, &QPushButton::clicked, this, [this] { OpenKeyboard(); });
    m_edit->setFocus();
    // Without the skin dialog the prompt and both buttons have no words, but the controls still
    // work.
    if (m_skin.AttachDialog("Input Password for File", this)) {
        m_prompt->setText(Text(m_skin, this, "Pleaseenterthepasswordfortherecorded"));
        m_ok->setText(Text(m_skin, this, "OKS2"));
        m_cancel->setText(Text(m_skin, this, "CancelS2"));
        ShowSkinTexts(m_skin, this);
    }
}

FilePasswordDialog::~FilePasswordDialog()
{
    m_skin.DetachDialog(this);
}

std::string FilePasswordDialog::Password() const
{
    return m_edit->text().toStdString();
}

void FilePasswordDialog::paintEvent(QPaintEvent*)
{
    PaintSkin(m_skin, this);
}

void FilePasswordDialog::OpenKeyboard()
{
    // The keyboard's parent is the owner window, not this dialog. The unique_ptr deletes it on
    // return, so none is left behind with the owner.
    const std::unique_ptr<CKeyInput> keyboard = m_skin.MakeKeyboard(m_owner);
    keyboard->SetText(Password());
    // Cancelling the keyboard leaves the typed text as it was.
    if (keyboard->exec() == QDialog::Accepted)
        m_edit->setText(QString::fromStdString(keyboard->Text()));
}

// Tries the system's code page first, so the same password can give different bytes on systems
// with different code pages. On a Western page "abc" passes at once, while Hangul fails there and
// goes through 949.
std::string PasswordBytes(const std::string& utf8)
{
    if (auto bytes = platform::text::FromUtf8Strict(utf8, platform::text::AnsiCodePage()))
        return *bytes;
    constexpr unsigned kKoreanCodePage = 949;
    if (auto bytes = platform::text::FromUtf8Strict(utf8, kKoreanCodePage))
        return *bytes;
    // When neither page can hold the text, its UTF-8 bytes go on unchanged; the caller gets no
    // sign of it.
    return utf8;
}

} // namespace qarn::clarifex
