/*
 * Applies filter flags, brightness and contrast to one channel or to all of them at once. First
 * and Last turn m_selected into a channel range; each change loops over that range in the play
 * state and then calls Apply to request the redraw. The checks are cached in m_checks by Select,
 * so flags changed elsewhere show only after the next Select.
 */
#include "Viewer/display/adjust/ImageFilterModel.h"

#include <cstdio>

namespace qarn::display {

namespace {

constexpr int kFilters = 6;

int32_t& FlagOf(ImageAdjustParams& p, AdjustFilter filter)
{
    switch (filter) {
    case AdjustFilter::Grey:
        return p.grey;
    case AdjustFilter::Equalize:
        return p.equalize;
    case AdjustFilter::Smooth:
        return p.smooth;
    case AdjustFilter::Sharpen:
        return p.sharpen;
    case AdjustFilter::FixedFilter:
        return p.fixedFilter;
    case AdjustFilter::Blur:
        break;
    }
    return p.blur;
}

int32_t& ValueOf(ImageAdjustParams& p, AdjustSlider slider)
{
    return slider == AdjustSlider::Brightness ? p.brightness : p.contrast;
}

} // namespace

ImageFilterModel::ImageFilterModel(PlayState& playState, IAdjustChannels& channels)
    : m_playState(playState), m_channels(channels), m_checks(kFilters, CheckState::Clear)
{
}

std::string ImageFilterModel::PercentText(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", value);
    return text;
}

void ImageFilterModel::Initialise()
{
    m_entries.clear();
    const int n = m_channels.ChannelCount();
    for (int i = 0; i < n; ++i)
        if (!m_channels.ShowsPointOfSale(i))
            m_entries.push_back({std::to_string(i + 1), i});
    // "All" is offered only if no channel was skipped; its index n lies one past the last channel,
    // which is what AllSelected tests for.
    if (static_cast<int>(m_entries.size()) == n)
        m_entries.push_back({"All", n});
    Select(m_channels.SelectedChannel());
}

void ImageFilterModel::Select(int index)
{
    m_selected = index;
    m_allPosition = {100, 100};
    for (int f = 0; f < kFilters; ++f) {
        const auto filter = static_cast<AdjustFilter>(f);
        ImageAdjustParams& first = m_playState.imageAdjust[static_cast<size_t>(First())];
        bool same = true;
        for (int c = First(); c <= Last(); ++c)
            same = same && FlagOf(m_playState.imageAdjust[static_cast<size_t>(c)], filter) == FlagOf(first, filter);
        // Flags 1, 0, 1 over the range give Indeterminate; equal flags give Checked only for the
        // value 1.
        m_checks[static_cast<size_t>(f)] =
            !same ? CheckState::Indeterminate : (FlagOf(first, filter) == 1 ? CheckState::Checked : CheckState::Clear);
    }
}

void ImageFilterModel::ToggleFilter(AdjustFilter filter)
{
    CheckState& check = m_checks[static_cast<size_t>(filter)];
    // An Indeterminate check goes to Clear, so the first click on a mixed range switches the
    // filter off for the whole range.
    check = check == CheckState::Clear ? CheckState::Checked : CheckState::Clear;
    for (int c = First(); c <= Last(); ++c)
        FlagOf(m_playState.imageAdjust[static_cast<size_t>(c)], filter) = check == CheckState::Checked ? 1 : 0;
    Apply();
}

void ImageFilterModel::MoveSlider(AdjustSlider slider, int position)
{
    for (int c = First(); c <= Last(); ++c)
        ValueOf(m_playState.imageAdjust[static_cast<size_t>(c)], slider) = position;
    m_allPosition[static_cast<size_t>(slider)] = position;
    Apply();
}

void ImageFilterModel::ResetSelection()
{
    for (int c = First(); c <= Last(); ++c)
        m_playState.imageAdjust[static_cast<size_t>(c)] = ImageAdjustParams{};
    m_allPosition = {100, 100};
    // Has to follow the loop, because it rebuilds the checks from the records just reset.
    Select(m_selected);
    Apply();
}

CheckState ImageFilterModel::Check(AdjustFilter filter) const
{
    return m_checks[static_cast<size_t>(filter)];
}

int ImageFilterModel::SliderPosition(AdjustSlider slider) const
{
    // With "All" selected the channels may differ, so the position shown is the model's own and
    // not read from a record.
    if (AllSelected())
        return m_allPosition[static_cast<size_t>(slider)];
    ImageAdjustParams p = m_playState.imageAdjust[static_cast<size_t>(m_selected)];
    return ValueOf(p, slider);
}

void ImageFilterModel::Apply()
{
    // The new values are already stored at this point; only the redraw request is left out in fast
    // backward play.
    if (m_playState.playMode.load() == kPlayFastBackward)
        return;
    for (int c = First(); c <= Last(); ++c)
        if (m_channels.IsOpen(c))
            m_channels.InvalidateVideo(c);
}

} // namespace qarn::display
