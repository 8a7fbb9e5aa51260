#pragma once

// The form's own controls as a set of named controls ("1111"), so the
// view's enable and check decisions land on the template buttons, sliders
// and pickers.

#include "Viewer/shell/view/ViewSkin.h"
#include "Viewer/shell/viewqt/TemplateControls.h"

namespace qarn::viewqt {

class TemplateControlSet : public qarn::view::IViewControls {
public:
    explicit TemplateControlSet(const TemplateControls& controls) : m_controls(controls) {}

    bool Has(std::string_view name) const override;
    void Enable(std::string_view name, bool enabled) override;
    // Buttons only; a disabled button keeps its check state.
    void Check(std::string_view name, bool checked) override;

private:
    QWidget* Find(std::string_view name) const;

    const TemplateControls& m_controls;
};

} // namespace qarn::viewqt
