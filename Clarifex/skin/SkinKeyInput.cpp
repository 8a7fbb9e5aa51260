/*
 * Puts skin dressing on the on-screen keyboard: the constructor attaches the dialog and fetches
 * the button texts, painting lays the skin under the keyboard's own drawing, and the destructor
 * detaches.
 */
#include "Clarifex/skin/SkinKeyInput.h"

#include "Clarifex/skin/SkinBuilder.h"

#include <QPainter>

SkinKeyInput::SkinKeyInput(CSkinBuilder& builder, QWidget* parent, int kind, unsigned lcid)
    : CKeyInput(parent, PostProcessingKeys { kind, lcid })
    , m_builder(builder)
{
    m_dressed = m_builder.AttachDialog(kSkinDialog, this);
    if (!m_dressed)
        return;
    std::string input;
    std::string cancel;
    m_builder.GetText(this, "Input1", input);
    m_builder.GetText(this, "CancelI", cancel);
    SetButtonTexts(QString::fromStdString(input), QString::fromStdString(cancel));
}

SkinKeyInput::~SkinKeyInput()
{
    m_builder.DetachDialog(this);
}

void SkinKeyInput::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_builder.Paint(this, painter);
    // Ended by hand because Qt allows one active painter on a widget, and the base class paints
    // this one next.
    painter.end();
    CKeyInput::paintEvent(event);
}
