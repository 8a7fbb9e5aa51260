/*
 * Reports the end of the list to the site: first the message for its direction, then the
 * end-of-data step.
 */
#include "Viewer/playback/windows/SitePosLink.h"

#include "Platform/Messages.h"

namespace qarn::playback {

void SitePosLink::ListEnded(bool forwards)
{
    namespace msg = qarn::platform;
    m_site.OnMessage(forwards ? msg::WM_SOURCE_END : msg::WM_SOURCE_BEGIN, 0, 0);
    m_site.OnPosEndOfData();
}

} // namespace qarn::playback
