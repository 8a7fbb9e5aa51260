/*
 * Presents a playback engine to the view as an IViewSiteTable, so that code such as the go-to and
 * the refresh works on sites and not on the engine itself. The engine is held by reference and
 * must outlive this object.
 */
#pragma once

// The view's site table over the playback engine's sites.

#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/shell/view/ViewSites.h"

#include <array>
#include <atomic>
#include <memory>

namespace qarn::view {

class EngineViewSites : public IViewSiteTable {
public:
    explicit EngineViewSites(qarn::engine::PlaybackEngine& engine);
    // Must be defined where SiteAdapter is complete, since the unique_ptrs in m_sites delete it
    // there.
    ~EngineViewSites() override;

    int ChannelCount() const override { return m_engine.ChannelCount(); }
    IViewSite& Site(int channel) override;
    SlotTime EarliestTime() override;
    SlotTime LatestTime() override;
    SlotTime NearestTime(SlotTime t) override;
    bool OpenAborted() const override;
    void HoldClock(const std::vector<int>& channels) override;
    void ReleaseClock() override;
    // One bit per stalled site.
    uint32_t StalledMask() const { return m_stalledMask.load(); }

private:
    class SiteAdapter;
    qarn::engine::PlaybackEngine& m_engine;
    std::atomic<uint32_t> m_stalledMask{0};
    uint32_t m_heldMask = 0;
    std::array<std::unique_ptr<SiteAdapter>, qarn::engine::kMaxChannels> m_sites;
};

} // namespace qarn::view
