#include "Clarifex/ui/SkinDresser.h"

namespace qarn::clarifex {

std::string SkinText(SkinDresser& skin, QWidget* window, const std::string& key)
{
    std::string text = key;
    skin.GetText(window, key, text);
    return text;
}

bool TableSkin::AttachDialog(const std::string& name, QWidget*)
{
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
