/*
 * Resolves a control's numeric name to a widget of the form and applies the view's decisions to
 * it. Find tries the two pickers, then the buttons, then the sliders. Enable and Check do nothing
 * for a name it cannot resolve.
 */
#include "Viewer/shell/viewqt/TemplateControlSet.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <charconv>

namespace qarn::viewqt {

QWidget* TemplateControlSet::Find(std::string_view name) const
{
    int id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole name must be a number: "1111" passes, while "1111a" and an empty name give null.
    if (error != std::errc() || end != name.data() + name.size())
        return nullptr;
    if (id == 1034)
        return m_controls.DatePicker();
    if (id == 1035)
        return m_controls.TimePicker();
    if (CTrackLookButton* button = m_controls.Button(id))
        return button;
    return m_controls.Slider(id);
}

bool TemplateControlSet::Has(std::string_view name) const
{
    return Find(name) != nullptr;
}

void TemplateControlSet::Enable(std::string_view name, bool enabled)
{
    if (QWidget* widget = Find(name))
        widget->setEnabled(enabled);
}

void TemplateControlSet::Check(std::string_view name, bool checked)
{
    if (auto* button = qobject_cast<CTrackLookButton*>(Find(name)))
        button->SetCheck(checked);
}

} // namespace qarn::viewqt
