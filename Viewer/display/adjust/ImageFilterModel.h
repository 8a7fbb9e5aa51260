#pragma once

// The rules of the image-adjust dialog, without its widgets: the channel
// list, the selected range (one channel or all), the three-state filter
// checks, the two percent trackbars and the Initialize button. Every change
// is written at once into the play state's per-channel records and the open
// channels of the range are asked to redraw.

#include "Viewer/state/ImageAdjustParams.h"
#include "Viewer/state/PlayState.h"

#include <array>
#include <string>
#include <vector>

namespace qarn::display {

enum class AdjustFilter { Grey, Equalize, Smooth, Sharpen, FixedFilter, Blur };
enum class AdjustSlider { Brightness, Contrast };
enum class CheckState { Clear, Checked, Indeterminate };

// What the dialog asks of the view's channels.
class IAdjustChannels {
public:
    virtual ~IAdjustChannels() = default;
    virtual int ChannelCount() const = 0;
    virtual int SelectedChannel() const = 0;
    virtual bool IsOpen(int channel) const = 0;
    // The channel's slot shows its point-of-sale window.
    virtual bool ShowsPointOfSale(int channel) const = 0;
    // Redraws the channel's last picture with the new values.
    virtual void InvalidateVideo(int channel) = 0;
};

struct AdjustListEntry {
    std::string text;
    int index = 0; // a channel, or the channel count for "All"
};

class ImageFilterModel {
public:
    ImageFilterModel(PlayState& playState, IAdjustChannels& channels);

    // The list is filled again and the view's selected channel selected.
    void Initialise();
    const std::vector<AdjustListEntry>& Entries() const { return m_entries; }
    void Select(int index);
    int Selected() const { return m_selected; }

    void ToggleFilter(AdjustFilter filter);
    void MoveSlider(AdjustSlider slider, int position);
    void ResetSelection();

    // What the controls show.
    CheckState Check(AdjustFilter filter) const;
    int SliderPosition(AdjustSlider slider) const;
    static std::string PercentText(int value);

private:
    bool AllSelected() const { return m_selected >= m_channels.ChannelCount(); }
    int First() const { return AllSelected() ? 0 : m_selected; }
    int Last() const { return AllSelected() ? m_channels.ChannelCount() - 1 : m_selected; }
    void Apply();

    PlayState& m_playState;
    IAdjustChannels& m_channels;
    std::vector<AdjustListEntry> m_entries;
    int m_selected = 0;
    std::vector<CheckState> m_checks;
    // The trackbars while "All" is selected: 100 on selection, then where
    // the operator moved them.
    std::array<int, 2> m_allPosition{100, 100};
};

} // namespace qarn::display
