#pragma once
// The main view's skin: the skin layout's "Main" dialog built on the view's
// window. Names reach the buttons and sliders of that dialog (without case,
// as the layout compares them); rectangles, strings and the main screen come
// from the loaded file.

#include "Viewer/shell/view/ViewSkin.h"

class CSkinLayout;
class QWidget;

namespace qarn::skinview {

class LayoutViewSkin final : public view::IViewSkin {
public:
    // `layout` and `owner` outlive this object. A sensor or relay limit
    // below 1 keeps every sensor and relay element of the file.
    LayoutViewSkin(CSkinLayout& layout, QWidget* owner, int sensorLimit = -1, int relayLimit = -1);

    bool Has(std::string_view name) const override;
    void Enable(std::string_view name, bool enabled) override;
    void Check(std::string_view name, bool checked) override;

    int LoadSkin(const std::string& file, int channelCount) override;
    PixelRect GetRect(std::string_view name) const override;
    std::string GetSkinString(std::string_view key, std::string_view fallback) const override;
    PixelRect GetMainScreenRect() const override;
    int MainWidth() const override;
    int MainHeight() const override;
    bool HasTimeLine() const override;

private:
    CSkinLayout& m_layout;
    QWidget* m_owner;
    int m_sensorLimit;
    int m_relayLimit;
};

} // namespace qarn::skinview
