/*
 * Builds the form's widgets from the layout for a channel count and keeps them by id for later
 * calls. The constructor first creates each widget according to its kind, then attaches the tool
 * tips by searching the parent for object names, so the widgets must be named before that second
 * pass. The parent owns the widgets through Qt's parent-child link; the maps and picker pointers
 * only refer to them.
 */
#include "Viewer/shell/viewqt/TemplateControls.h"

#include "Viewer/shell/viewqt/TemplatePictures.h"
#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <charconv>

namespace qarn::viewqt {
namespace {

using qarn::view::TemplateControl;
using qarn::view::TemplateKind;
using qarn::view::TemplateState;

QRect Placed(const PixelRect& rect)
{
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// Shown makes a widget visible and enabled, ShownDisabled visible but disabled, and any other
// state hidden and disabled. The id in decimal becomes the object name by which the tool tip pass
// finds the widget.
void Name(QWidget& widget, const TemplateControl& control)
{
    widget.setObjectName(QString::number(control.id));
    widget.setGeometry(Placed(control.rect));
    widget.setVisible(control.state == TemplateState::Shown || control.state == TemplateState::ShownDisabled);
    widget.setEnabled(control.state == TemplateState::Shown);
}

} // namespace

TemplateControls::TemplateControls(QWidget& parent, int channelCount, const ToolTipText& text)
{
    for (const TemplateControl& control : qarn::view::LayoutTemplateControls(channelCount)) {
        switch (control.kind) {
        case TemplateKind::Button:
            AddButton(parent, control);
            break;
        case TemplateKind::Slider:
            AddSlider(parent, control);
            break;
        case TemplateKind::Picker:
            AddPicker(parent, control);
            break;
        }
    }
    for (const qarn::view::TemplateToolTip& tip : qarn::view::TemplateToolTips()) {
        // Without a text function the string starts empty, which leads to the English text just as
        // an empty translation does.
        QString shown = text ? text(tip.stringId) : QString();
        if (shown.isEmpty())
            shown = QString::fromStdString(tip.english);
        // A tip whose control is not in this layout finds no widget and is skipped.
        if (QWidget* widget = parent.findChild<QWidget*>(QString::number(tip.control), Qt::FindDirectChildrenOnly))
            widget->setToolTip(shown);
    }
}

void TemplateControls::AddButton(QWidget& parent, const TemplateControl& control)
{
    auto* button = new CTrackLookButton(&parent);
    const auto& i = control.images;
    // A first image id of 0 means a button without pictures, so nothing is loaded for it.
    if (i[0] != 0) {
        button->LoadBitmaps(static_cast<unsigned>(i[0]), static_cast<unsigned>(i[1]), static_cast<unsigned>(i[2]),
            static_cast<unsigned>(i[3]), static_cast<unsigned>(i[4]), TemplatePictureLoader(control));
    }
    button->SetPressableWhenChecked(control.pressableWhenChecked);
    Name(*button, control);
    m_buttons[control.id] = button;
}

void TemplateControls::AddSlider(QWidget& parent, const TemplateControl& control)
{
    auto* slider = new CBitmapSliderCtrl(Qt::Horizontal, &parent);
    // The first image id is the slider's channel and the second its thumb; the loader tells them
    // apart by id.
    slider->LoadBitmaps(static_cast<unsigned>(control.images[0]), static_cast<unsigned>(control.images[1]),
        TemplatePictureLoader(control));
    Name(*slider, control);
    m_sliders[control.id] = slider;
}

void TemplateControls::AddPicker(QWidget& parent, const TemplateControl& control)
{
    QWidget* picker = nullptr;
    // Id 1034 makes the date picker; a picker with another id becomes the time picker.
    if (control.id == 1034) {
        m_date = new QDateEdit(&parent);
        m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        picker = m_date;
    } else {
        m_time = new QTimeEdit(&parent);
        m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker = m_time;
    }
    Name(*picker, control);
}

CTrackLookButton* TemplateControls::Button(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

CBitmapSliderCtrl* TemplateControls::Slider(int id) const
{
    const auto found = m_sliders.find(id);
    return found == m_sliders.end() ? nullptr : found->second;
}

// Ids without a button are passed over. Enabling does not show a button that the layout hid.
void TemplateControls::Enable(const std::array<int, 3>& ids) const
{
    for (int id : ids)
        if (CTrackLookButton* button = Button(id))
            button->setEnabled(true);
}

void TemplateControls::HideAll() const
{
    for (const auto& [id, button] : m_buttons)
        button->hide();
    for (const auto& [id, slider] : m_sliders)
        slider->hide();
    m_date->hide();
    m_time->hide();
}

// Only buttons and sliders are searched, so a picker's name such as "1034" gives null and the
// calls by name leave the pickers alone. The name must be a number to its last character.
QWidget* TemplateControls::Find(std::string_view name) const
{
    int id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (error != std::errc() || end != name.data() + name.size())
        return nullptr;
    if (CTrackLookButton* button = Button(id))
        return button;
    return Slider(id);
}

bool TemplateControls::Has(std::string_view name) const
{
    return Find(name) != nullptr;
}

void TemplateControls::Enable(std::string_view name, bool enabled)
{
    if (QWidget* control = Find(name))
        control->setEnabled(enabled);
}

void TemplateControls::Check(std::string_view name, bool checked)
{
    // The cast gives null for a slider or an unresolved name, so only buttons take a check state.
    if (auto* button = qobject_cast<CTrackLookButton*>(Find(name)))
        button->SetCheck(checked);
}

} // namespace qarn::viewqt
