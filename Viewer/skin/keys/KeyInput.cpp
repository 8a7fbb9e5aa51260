#include "Viewer/skin/keys/KeyInput.h"

#include "Viewer/skin/keys/KeyboardPad.h"
#include "Viewer/skin/qt/SkinDialogTexts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KeyInputTexts KeyInputTextsFor(const qarn::lang::StringTable& strings)
{
    KeyInputTexts texts;
    // Template 169: the caption, "Input" (1) and "Cancel" (2).
    AssignDialogTexts(strings, 169,
        { { &texts.caption, qarn::lang::kDialogCaption }, { &texts.input, 1 }, { &texts.cancel, 2 } });
    return texts;
}

CKeyInput::CKeyInput(QWidget* parent, const BitmapResourceLoader& bitmaps, const KeyInputTexts& texts)
    : QDialog(parent)
{
    setWindowTitle(texts.caption);
    m_pad = new KeyboardPad(bitmaps(kKeysUpBitmap), bitmaps(kKeysDownBitmap), this);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    auto* input = new QPushButton(texts.input, this);
    auto* cancel = new QPushButton(texts.cancel, this);
    input->setDefault(true);
    connect(input, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_edit, 1);
    bottom->addWidget(input);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pad);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_pad->onTextChanged = [this] { ShowMasked(); };
    m_pad->onEnter = [this] { accept(); };
}

void CKeyInput::SetText(const std::string& text)
{
    m_pad->SetText(text);
    ShowMasked();
}

void CKeyInput::SetKind(int kind, const QString& caption)
{
    if (kind != -1)
        setWindowTitle(caption);
}

const std::string& CKeyInput::Text() const { return m_pad->Text(); }

QString CKeyInput::MaskedText() const { return m_edit->text(); }

void CKeyInput::ShowMasked() { m_edit->setText(QString(static_cast<qsizetype>(Text().size()), QLatin1Char('*'))); }
