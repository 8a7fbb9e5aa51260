/*
 * Supplies the fallbacks around skins: a missing text shows its key, and a dresser that paints
 * nothing leaves the window plain. TableSkin answers from memory, with one text table for all
 * windows and a list of dialog names it refuses.
 */
#include "Clarifex/ui/SkinDresser.h"

#include "Viewer/skin/keys/KeyInput.h"

#include <QPainter>
#include <QWidget>

namespace qarn::clarifex {

std::string SkinText(SkinDresser& skin, QWidget* window, const std::string& key)
{
    // Preset with the key, because a failed GetText leaves the text unchanged.
    std::string text = key;
    skin.GetText(window, key, text);
    return text;
}

void ShowSkinTexts(SkinDresser& skin, QWidget* window)
{
    if (skin.Pictured())
        window->setStyleSheet(QStringLiteral("QLabel, QGroupBox, QRadioButton, QCheckBox { color: #C9CFD7; }"));
}

void PaintSkin(SkinDresser& skin, QWidget* window)
{
    QPainter painter(window);
    skin.Paint(window, painter);
}

bool SkinDresser::Paint(const QWidget*, QPainter&)
{
    return false;
}

std::unique_ptr<CKeyInput> SkinDresser::MakeKeyboard(QWidget* parent)
{
    return std::make_unique<CKeyInput>(parent);
}

bool TableSkin::AttachDialog(const std::string& name, QWidget*)
{
    // Only the name's presence counts; an entry mapped to false refuses too.
    return !refused.count(name);
}

void TableSkin::DetachDialog(QWidget*) {}

bool TableSkin::GetText(QWidget*, const std::string& key, std::string& text)
{
    const auto found = m_texts.find(key);
    if (found == m_texts.end())
        return false;
    text = found->second;
    return true;
}

} // namespace qarn::clarifex
