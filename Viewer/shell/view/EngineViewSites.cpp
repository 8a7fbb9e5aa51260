/*
 * Lets the view drive the playback engine through IViewSite objects, one for each channel. Site
 * makes an adapter on first use, and the adapter forwards its calls to the engine's site while
 * keeping the stall state itself. The adapters share one stall mask. HoldClock and ReleaseClock
 * work on the engine's opening mask and belong together around a group of opens.
 */
#include "Viewer/shell/view/EngineViewSites.h"

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/engine/ChannelTimes.h"

namespace qarn::view {

using qarn::engine::CClientSite;

// Owns neither the site nor the mask, so both must outlive it.
class EngineViewSites::SiteAdapter : public IViewSite {
public:
    SiteAdapter(CClientSite& site, std::atomic<uint32_t>& stalledMask) : m_site(&site), m_stalledMask(stalledMask) {}

    bool IsOpen() const override { return m_site->IsOpen(); }
    void SetOpenState(bool open) override { m_site->SetOpenState(open); }
    bool OpenAtTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
        int repeated) override
    {
        return m_site->OpenAtTime(
            year, month, day, hour, minute, second, millisecond, repeated, qarn::engine::OpenKind::AtTime);
    }
    void NoteFirstPicture() override { m_site->NoteFirstPicture(); }
    bool IsReady() const override { return m_site->HasFirstPicture(); }
    bool IsStalled() const override { return m_stalled; }
    // Keeps the flag for this channel and its bit in the shared mask in step. The atomic
    // operations change one bit and leave those of other channels intact, even when several are
    // updated at once.
    void SetStalled(bool stalled) override
    {
        m_stalled = stalled;
        const uint32_t bit = qarn::engine::ChannelBit(m_site->Channel());
        if (stalled) {
            m_stalledMask.fetch_or(bit);
        } else {
            m_stalledMask.fetch_and(~bit);
        }
    }
    bool ReachedEnd() const override { return !m_site->IsIdle(); }
    bool IsLiveEnd() const override { return m_site->IsLiveEnd(); }
    void ClearLiveEnd() override { m_site->ClearLiveEnd(); }
    int QueuedFrames() override { return m_site->GetQueuedFrameCount(); }
    bool HasSource() const override { return m_site->HasSource(); }
    // The header was read before the channel reported its first picture.
    bool IsMpeg4() const override { return m_site->Demux().Objects().videoProperty.guid == qsf::kMpeg4Guid; }
    // The source counts from the start of its recording, so the start time is added: 500 into a
    // recording that starts at 10000 gives 10500. Without a source there is no position to read.
    SlotTime ReadTime() const override
    {
        return m_site->HasSource() ? m_site->Source()->CurrentTime() + m_site->Demux().GetStartTime() : kNoSlotTime;
    }
    // Asks the window for its picture's time, whereas DecodedTime takes the time from the site;
    // without a window there is none.
    SlotTime DrawnTime() const override
    {
        auto* window = m_site->VideoWindow();
        return window != nullptr ? window->GetPictureTime() : kNoSlotTime;
    }
    bool VideoQueueEmpty() const override
    {
        auto* window = m_site->VideoWindow();
        // A channel without a window has nothing waiting to be drawn, so it counts as empty.
        return window == nullptr || window->ReverseQueuesEmpty();
    }
    void SignalStall() override { m_site->SignalStall(); }
    SlotTime DecodedTime() const override { return m_site->GetShownTime(); }
    SlotTime GetPlayClock() const override { return m_site->GetPlayClock(); }
    void SetPlayClock(SlotTime time) override { m_site->SetPlayClock(time); }
    bool ExecuteCommand(int type, uint32_t value) override { return m_site->ExecuteCommand(type, value); }
    bool PlaysInMode(int mode) const override { return m_site->PlaysInMode(mode); }
    void SetAudioVolume(int value) override { m_site->SetAudioVolume(value); }

private:
    // A pointer: the const queries reach the site's windows and source.
    CClientSite* m_site;
    std::atomic<uint32_t>& m_stalledMask;
    bool m_stalled = false;
};

EngineViewSites::EngineViewSites(qarn::engine::PlaybackEngine& engine) : m_engine(engine)
{
}

// Defined here, where SiteAdapter is a complete type, as destroying the adapters requires.
EngineViewSites::~EngineViewSites() = default;

// The channel is used as an index without a check, so it must be in range. Later calls return the
// same adapter, which matters because it holds the stalled flag.
IViewSite& EngineViewSites::Site(int channel)
{
    auto& adapter = m_sites[static_cast<size_t>(channel)];
    if (!adapter) {
        adapter = std::make_unique<SiteAdapter>(m_engine.Site(channel), m_stalledMask);
    }
    return *adapter;
}

SlotTime EngineViewSites::EarliestTime()
{
    return qarn::engine::GetMinTime(m_engine.ChannelTable(), qarn::engine::TimeKind::Shown);
}

SlotTime EngineViewSites::LatestTime()
{
    return qarn::engine::GetMaxTime(m_engine.ChannelTable(), qarn::engine::TimeKind::Shown);
}

// The engine's opening bits hold the master clock: a site sets its own when
// its open starts and clears it with its first picture or a failure.
void EngineViewSites::HoldClock(const std::vector<int>& channels)
{
    // Starts a new set. Bits of an earlier hold are forgotten here without being cleared in the
    // engine, so ReleaseClock should come between two holds. A channel listed twice does no harm.
    m_heldMask = 0;
    for (const int channel : channels) {
        m_heldMask |= qarn::engine::ChannelBit(channel);
    }
    // Adds to the mask, so bits that sites have set for their own opens stay.
    m_engine.Words().openingMask.fetch_or(m_heldMask);
}

void EngineViewSites::ReleaseClock()
{
    for (int channel = 0; channel < qarn::engine::kMaxChannels; ++channel) {
        const uint32_t bit = qarn::engine::ChannelBit(channel);
        // Takes back bits that HoldClock set for channels that did not open. An opened site keeps
        // its bit until it clears it itself, so the clock still waits for that first picture.
        if ((m_heldMask & bit) != 0 && !m_engine.Site(channel).IsOpened()) {
            m_engine.Words().openingMask.fetch_and(~bit);
        }
    }
    // With the set empty, a second call changes nothing.
    m_heldMask = 0;
}

bool EngineViewSites::OpenAborted() const
{
    // A wrong password is the one condition that counts as an aborted open here.
    return m_engine.Passwords().wrongPasswordFlag.load();
}

SlotTime EngineViewSites::NearestTime(SlotTime t)
{
    return qarn::engine::GetNearestTime(m_engine.ChannelTable(), t);
}

} // namespace qarn::view
