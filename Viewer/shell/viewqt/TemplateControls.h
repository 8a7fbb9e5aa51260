#pragma once

// The controls of the view's own form, built in code from the template
// layout: buttons and sliders with their pictures, the date and time
// pickers, each named by its id ("1111") and given its tool tip.

#include "Viewer/shell/view/TemplateLayout.h"
#include "Viewer/shell/view/ViewSkin.h"

#include <QString>

#include <functional>
#include <map>

class QDateEdit;
class QTimeEdit;
class QWidget;
class CBitmapSliderCtrl;
class CTrackLookButton;

namespace qarn::viewqt {

// The tool tip text of a string id; empty gives the English text.
using ToolTipText = std::function<QString(int stringId)>;

class TemplateControls final : public qarn::view::IViewControls {
public:
    // Creates the controls as children of `parent`, laid out for the count.
    TemplateControls(QWidget& parent, int channelCount, const ToolTipText& text = {});

    CTrackLookButton* Button(int id) const;
    CBitmapSliderCtrl* Slider(int id) const;
    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }
    // Enables the buttons that the form start enables.
    void Enable(const std::array<int, 3>& ids) const;
    // Takes the form out of sight: a loaded skin stands in its place. The
    // pickers keep their values for the go-to.
    void HideAll() const;

    // The buttons and sliders by their ids ("1111"), as the control states
    // name them.
    bool Has(std::string_view name) const override;
    void Enable(std::string_view name, bool enabled) override;
    void Check(std::string_view name, bool checked) override;

private:
    QWidget* Find(std::string_view name) const;
    void AddButton(QWidget& parent, const qarn::view::TemplateControl& control);
    void AddSlider(QWidget& parent, const qarn::view::TemplateControl& control);
    void AddPicker(QWidget& parent, const qarn::view::TemplateControl& control);

    std::map<int, CTrackLookButton*> m_buttons;
    std::map<int, CBitmapSliderCtrl*> m_sliders;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
};

} // namespace qarn::viewqt
