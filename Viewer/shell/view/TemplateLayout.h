#pragma once

// The template (form) layout, used when no skin loads: where each control
// of the view's own template lies on the 800 x 600 background, its images
// (resource numbers), whether it shows, and its tool tip.

#include "Viewer/state/PixelRect.h"

#include <array>
#include <string>
#include <vector>

namespace qarn::view {

enum class TemplateState {
    Shown,          // placed, shown and enabled
    ShownDisabled,  // placed and shown, enabled later by the form start
    Disabled,       // a channel button beyond the channel count
    Hidden,
};

enum class TemplateKind { Button, Slider, Picker };

struct TemplateControl {
    int id = 0;
    TemplateKind kind = TemplateKind::Button;
    // Buttons: normal, selected, focused, disabled and the checked image
    // (0 for none); sliders: channel and thumb.
    std::array<int, 5> images{};
    PixelRect rect{};
    bool pressableWhenChecked = false;
    TemplateState state = TemplateState::Shown;
};

// Search, Search_Event and Option: laid out disabled, enabled by the form
// start once the sites are initialised.
inline constexpr std::array<int, 3> kEnabledByFormStart{1033, 1102, 1108};

// The id of channel button i (0..31): 1362..1372, 1374..1378, 1407..1422.
int ChannelButtonId(int channel);

// Every template control the layout touches, in the order it places them.
std::vector<TemplateControl> LayoutTemplateControls(int channelCount);

// A logo bitmap of the program folder drawn on the template background
// when its file exists.
struct TemplateLogo {
    const char* file;
    PixelRect rect;
};
// The logos for a channel count: front and mode logos with 8 and 4
// channels, the symbol always.
std::vector<TemplateLogo> TemplateLogos(int channelCount);

struct TemplateToolTip {
    int control = 0;
    int stringId = 0;
    std::string english;
};
std::vector<TemplateToolTip> TemplateToolTips();

} // namespace qarn::view
