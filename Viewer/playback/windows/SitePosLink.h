#pragma once
// The point-of-sale reader's link to its playback site: the end of the list
// is recorded as the file source's end messages are, and the site's own
// end-of-file step follows on the reader thread.

#include "Viewer/playback/engine/ClientSite.h"
#include "Viewer/playback/windows/PosReader.h"

namespace qarn::playback {

class SitePosLink final : public PosSiteLink {
public:
    explicit SitePosLink(engine::CClientSite& site)
        : m_site(site)
    {
    }
    void ListEnded(bool forwards) override;
    void SetShownTime(SlotTime time) override { m_site.SetShownTime(time); }
    void SetOpenState(bool open) override { m_site.SetOpenState(open); }

private:
    engine::CClientSite& m_site;
};

} // namespace qarn::playback
