#pragma once
// The common part of the skin layout's elements: a named rectangle of a
// window with a tooltip text, registered with the window's tooltips.

#include "Viewer/skin/model/SkinRecords.h"

#include <string>

class SkinToolTips;

class CRegion {
public:
    virtual ~CRegion() = default;

    // Keeps name, rectangle and text; with tooltips, registers the
    // rectangle under the id `nextToolId`, which then increases by one.
    bool Set(SkinToolTips* tips, int& nextToolId, const std::string& name, const SkinRect& rect,
        const std::string& tooltip);

    const std::string& Name() const { return m_name; }
    const std::string& Tooltip() const { return m_tooltip; }
    const SkinRect& Rect() const { return m_rect; }
    SkinToolTips* Tips() const { return m_tips; }

private:
    std::string m_name;
    std::string m_tooltip;
    SkinRect m_rect;
    SkinToolTips* m_tips = nullptr;
};
