/*
 * Passes the view's skin requests on to a layout it does not own, using the window given at
 * construction to pick the dialog to search. LoadSkin fills that layout through the same window,
 * and the lookups by name then work on it. No button or slider found is kept here, so each call by
 * name searches again.
 */
#include "Viewer/shell/skinview/LayoutViewSkin.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinLayout.h"

namespace qarn::skinview {

LayoutViewSkin::LayoutViewSkin(CSkinLayout& layout, QWidget* owner, int sensorLimit, int relayLimit)
    : m_layout(layout), m_owner(owner), m_sensorLimit(sensorLimit), m_relayLimit(relayLimit)
{
}

bool LayoutViewSkin::Has(std::string_view name) const
{
    const std::string key(name);
    return m_layout.FindButton(m_owner, key) != nullptr || m_layout.FindControl(m_owner, key) != nullptr;
}

void LayoutViewSkin::Enable(std::string_view name, bool enabled)
{
    const std::string key(name);
    // A button of this name comes first; a slider is sought only when EnableSkinButton returns
    // false. If there is no slider either, nothing more happens.
    if (EnableSkinButton(m_layout.FindButton(m_owner, key), enabled))
        return;
    if (CBitmapSliderCtrl* slider = m_layout.FindControl(m_owner, key))
        slider->setEnabled(enabled);
}

void LayoutViewSkin::Check(std::string_view name, bool checked)
{
    SetSkinButtonCheck(m_layout.FindButton(m_owner, std::string(name)), checked);
}

int LayoutViewSkin::LoadSkin(const std::string& file, int channelCount)
{
    // Both limits were fixed at construction, so a reload through this object applies the same
    // ones.
    return m_layout.LoadSkin(m_owner, file, channelCount, m_sensorLimit, m_relayLimit);
}

PixelRect LayoutViewSkin::GetRect(std::string_view name) const
{
    return m_layout.GetRect(m_owner, std::string(name));
}

std::string LayoutViewSkin::GetSkinString(std::string_view key, std::string_view fallback) const
{
    return m_layout.GetSkinString(std::string(key), std::string(fallback));
}

PixelRect LayoutViewSkin::GetMainScreenRect() const
{
    return m_layout.GetMainScreenRect();
}

int LayoutViewSkin::MainWidth() const
{
    return m_layout.GetMainWidth();
}

int LayoutViewSkin::MainHeight() const
{
    return m_layout.GetMainHeight();
}

bool LayoutViewSkin::HasTimeLine() const
{
    return m_layout.HasTimeLine();
}

} // namespace qarn::skinview
