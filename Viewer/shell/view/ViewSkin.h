#pragma once

// What the view asks of its skin, and of the template controls it falls
// back to: named controls it enables, checks and shows, rectangles,
// strings and the main screen. Without a skin file the null skin answers:
// it loads nothing and every lookup is empty, as for a missing element.

#include "Viewer/state/PixelRect.h"

#include <string>
#include <string_view>

namespace qarn::view {

// A set of named controls: the skin's buttons and sliders by their skin
// names, the template controls by their ids ("1111").
class IViewControls {
public:
    virtual ~IViewControls() = default;
    virtual bool Has(std::string_view name) const = 0;
    virtual void Enable(std::string_view name, bool enabled) = 0;
    virtual void Check(std::string_view name, bool checked) = 0;
};

class IViewSkin : public IViewControls {
public:
    // The number of dialogs of the skin file when its main dialog was built,
    // else 0 (the view then uses its template controls).
    virtual int LoadSkin(const std::string& file, int channelCount) = 0;
    // All zero when the skin has no rectangle of that name.
    virtual PixelRect GetRect(std::string_view name) const = 0;
    virtual std::string GetSkinString(std::string_view key, std::string_view fallback) const = 0;
    virtual PixelRect GetMainScreenRect() const = 0;
    virtual int MainWidth() const = 0;
    virtual int MainHeight() const = 0;
    virtual bool HasTimeLine() const = 0;
};

class NullViewSkin : public IViewSkin {
public:
    bool Has(std::string_view) const override { return false; }
    void Enable(std::string_view, bool) override {}
    void Check(std::string_view, bool) override {}
    int LoadSkin(const std::string&, int) override { return 0; }
    PixelRect GetRect(std::string_view) const override { return {}; }
    std::string GetSkinString(std::string_view, std::string_view fallback) const override
    {
        return std::string(fallback);
    }
    PixelRect GetMainScreenRect() const override { return {}; }
    int MainWidth() const override { return 0; }
    int MainHeight() const override { return 0; }
    bool HasTimeLine() const override { return false; }
};

} // namespace qarn::view
