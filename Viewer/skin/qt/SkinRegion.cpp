/*
 * Fills in a layout element and, given a tooltip control, claims the next tool id for it; without
 * one the id counter stays unchanged.
 */
#include "Viewer/skin/qt/SkinRegion.h"

#include "Viewer/skin/qt/SkinToolTips.h"

bool CRegion::Set(SkinToolTips* tips, int& nextToolId, const std::string& name, const SkinRect& rect,
    const std::string& tooltip)
{
    m_name = name;
    m_rect = rect;
    m_tooltip = tooltip;
    if (tips) {
        m_tips = tips;
        tips->AddTool(nextToolId++, QRect(rect.left, rect.top, rect.Width(), rect.Height()),
            QString::fromStdString(tooltip));
    }
    return true;
}
