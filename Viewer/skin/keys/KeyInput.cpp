/*
 * Builds the keyboard dialog and carries the typed text between UTF-8 callers and the pad's own
 * encoding. Both constructors end in Build, which creates the widgets the other methods
 * dereference and hooks up the pad's callbacks. The pad holds the text; the edit just mirrors it
 * through ShowMasked after a change.
 */
#include "Viewer/skin/keys/KeyInput.h"

#include "Viewer/skin/keys/KeyTable.h"
#include "Viewer/skin/qt/SkinDialogTexts.h"

#include "Platform/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The post-processing program's keyboard keeps Hangul in this code page.
constexpr unsigned kKoreanCodePage = 949;

} // namespace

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
    Build(bitmaps(kKeysUpBitmap), bitmaps(kKeysDownBitmap), KeyboardProfile::Viewer(), texts);
}

CKeyInput::CKeyInput(QWidget* parent, const PostProcessingKeys& setup)
    : QDialog(parent)
{
    // The buttons' texts and the caption come from the skin; until then
    // the resource's are empty.
    KeyInputTexts texts;
    // KeyInputTexts starts with English labels, so they are cleared to leave the buttons blank
    // until SetButtonTexts.
    texts.input.clear();
    texts.cancel.clear();
    m_masked = keys::KindMasks(setup.kind);
    // Must agree with the Cp949 encoding that KeyboardProfile::PostProcessing sets, since SetText
    // and Text convert by this flag.
    m_cp949 = true;
    Build(PostProcessingPicture(kPostProcessingUpBitmap, setup.lcid),
        PostProcessingPicture(kPostProcessingDownBitmap, setup.lcid),
        KeyboardProfile::PostProcessing(setup.kind, setup.lcid), texts);
}

QImage CKeyInput::PostProcessingPicture(unsigned id, unsigned lcid)
{
    // Under 1042, id 132 loads 132_KOR.bmp; under 1033 it goes to LoadBitmapResource as 132.
    constexpr unsigned kKorean = 1042; // the Korean locale id
    if (lcid == kKorean)
        return LoadBitmapFile(QStringLiteral(":/skin/bitmaps/%1_KOR.bmp").arg(id));
    return LoadBitmapResource(id);
}

void CKeyInput::Build(QImage up, QImage down, KeyboardProfile profile, const KeyInputTexts& texts)
{
    setWindowTitle(texts.caption);
    m_pad = new KeyboardPad(std::move(up), std::move(down), std::move(profile), this);
    m_pad->setObjectName(QStringLiteral("keyboard"));
    m_edit = new QLineEdit(this);
    // Read-only, so that the physical keyboard cannot make the edit differ from the pad's text.
    m_edit->setReadOnly(true);
    m_input = new QPushButton(texts.input, this);
    m_cancel = new QPushButton(texts.cancel, this);
    m_input->setDefault(true);
    connect(m_input, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_edit, 1);
    bottom->addWidget(m_input);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pad);
    layout->addLayout(bottom);
    // Ties the dialog to its layout's size hint, so the user cannot resize it around the
    // fixed-size pad.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_pad->onTextChanged = [this] { ShowMasked(); };
    m_pad->onEnter = [this] { accept(); };
}

void CKeyInput::SetText(const std::string& text)
{
    m_pad->SetText(m_cp949 ? qarn::platform::text::FromUtf8(text, kKoreanCodePage) : text);
    // The pad's SetText does not call onTextChanged, so the edit is refreshed by hand.
    ShowMasked();
}

void CKeyInput::SetKind(int kind, const QString& caption)
{
    // Changes the title alone; masking and the accepted keys stay as the constructor set them.
    if (kind != -1)
        setWindowTitle(caption);
}

std::string CKeyInput::Bytes() const { return m_pad->Text(); }

std::string CKeyInput::Text() const
{
    return m_cp949 ? qarn::platform::text::ToUtf8(Bytes(), kKoreanCodePage) : Bytes();
}

void CKeyInput::SetButtonTexts(const QString& input, const QString& cancel)
{
    m_input->setText(input);
    m_cancel->setText(cancel);
}

QString CKeyInput::MaskedText() const { return m_edit->text(); }

void CKeyInput::ShowMasked()
{
    // Counts bytes, not characters: a Hangul syllable shows two stars in code page 949 and three
    // in UTF-8.
    if (m_masked)
        m_edit->setText(QString(static_cast<qsizetype>(Bytes().size()), QLatin1Char('*')));
    else
        m_edit->setText(QString::fromStdString(Text()));
}
