/*
 * Checks where control states end up when a skin supplies only some of the controls. Each control
 * resolves to targets with a skin name and a template id; the state goes to the skin if it has
 * that name, otherwise to the template form. Two recording fakes, one per side, show which of them
 * received each call.
 */
#include "Viewer/shell/view/ControlTargets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qarn::view {
namespace {

// Has answers from the given names, but Enable and Check record any name without consulting them,
// so a call sent to the wrong side shows up as an extra map entry. Repeated calls for one name
// leave only the last value.
struct FakeControls : IViewControls {
    explicit FakeControls(std::set<std::string> names) : names(std::move(names)) {}
    bool Has(std::string_view name) const override { return names.count(std::string(name)) != 0; }
    void Enable(std::string_view name, bool value) override { enabled[std::string(name)] = value; }
    void Check(std::string_view name, bool value) override { checked[std::string(name)] = value; }
    std::set<std::string> names;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> checked;
};

// Builds a form that knows only the listed controls, by template id written as decimal text. Zoom
// crop and mute are left out on purpose of the lookup: the form does not have them.
FakeControls TemplateControls()
{
    std::set<std::string> ids;
    for (const Control c : {Control::Pause, Control::ForwardPlay, Control::Mode16, Control::DatePicker,
             Control::CalendarButtons, Control::ChannelButtons}) {
        for (const ControlTarget& target : ControlTargetsOf(c, 32)) {
            ids.insert(std::to_string(target.templateId));
        }
    }
    return FakeControls(ids);
}

TEST(ControlTargets, TheSkinsControlElseTheTemplatesOwn)
{
    FakeControls skin({"Pause", "Channel01", "Zoom_Crop", "Calendar_Min_Down"});
    FakeControls form = TemplateControls();
    ControlStates states;
    // Mute is on neither side, so its state is dropped without a call. The calendar buttons are
    // split one by one: the skin takes Calendar_Min_Down, and the remaining seven go to the form
    // as 1354 to 1360.
    states.enabled = {{Control::Pause, true}, {Control::ForwardPlay, false}, {Control::ZoomCrop, true},
        {Control::MuteOn, true}, {Control::DatePicker, true}, {Control::ChannelButtons, true},
        {Control::CalendarButtons, false}};
    states.checked = {{Control::ForwardPlay, true}};
    ApplyControlStates(states, 2, skin, form);

    EXPECT_EQ(skin.enabled, (std::map<std::string, bool>{
                                {"Pause", true}, {"Zoom_Crop", true}, {"Channel01", true}, {"Calendar_Min_Down", false}}));
    // Channel 0 is the skin's "Channel01"; channel 1 has no skin button, so its template button (1363) takes it.
    const std::map<std::string, bool> formEnabled{{"1111", false}, {"1034", true}, {"1363", true}, {"1354", false},
        {"1355", false}, {"1356", false}, {"1357", false}, {"1358", false}, {"1359", false}, {"1360", false}};
    EXPECT_EQ(form.enabled, formEnabled);
    EXPECT_EQ(form.checked, (std::map<std::string, bool>{{"1111", true}}));
    EXPECT_TRUE(skin.checked.empty());
}

TEST(ControlTargets, WithoutASkinEverythingGoesToTheTemplate)
{
    // A skin that loads nothing still answers: zero from loading, empty rectangles, and the
    // caller's default for strings. Having no controls, it sends every state to the form.
    NullViewSkin skin;
    EXPECT_EQ(skin.LoadSkin("missing.xml", 16), 0);
    EXPECT_TRUE(skin.GetRect("Select_Year").IsEmpty());
    EXPECT_TRUE(skin.GetMainScreenRect().IsEmpty());
    EXPECT_EQ(skin.GetSkinString("DisplayFontName", "Arial"), "Arial");
    FakeControls form = TemplateControls();
    ControlStates states;
    states.enabled = {{Control::Mode16, true}, {Control::ChannelButtons, false}};
    // The form was built for 32 channels, so the count of 16 passed here is what limits the
    // channel buttons reached.
    ApplyControlStates(states, 16, skin, form);
    EXPECT_EQ(form.enabled.at("1339"), true);
    EXPECT_EQ(form.enabled.size(), 17u); // the mode button and the 16 channel buttons
    EXPECT_EQ(form.enabled.count("1407"), 0u);
}

} // namespace
} // namespace qarn::view
