/*
 * Frames going in arm the gate and pictures coming out open it; one mutex guards the state both
 * sides share.
 */
#include "Viewer/playback/engine/MakerPictureGate.h"

namespace qarn::engine {

void MakerPictureGate::NoteFrame(SlotTime time, bool display)
{
    std::lock_guard lock(m_mutex);
    if (!display) {
        m_hiding = true;
        m_showFrom = kNoSlotTime;
    } else if (m_hiding && m_showFrom == kNoSlotTime) {
        // Only the first shown frame sets the time: after shown frames at 5000 and 5040, a picture
        // at 4960 is still held back.
        m_showFrom = time;
    }
}

// The caller must hold the mutex, which one thread cannot lock twice.
bool MakerPictureGate::PassesLocked(SlotTime time) const
{
    return !m_hiding || (m_showFrom != kNoSlotTime && time >= m_showFrom);
}

bool MakerPictureGate::ShowsPicture(SlotTime time)
{
    std::lock_guard lock(m_mutex);
    if (!PassesLocked(time))
        return false;
    m_hiding = false;
    m_showFrom = kNoSlotTime;
    return true;
}

bool MakerPictureGate::PassesSound(SlotTime time) const
{
    std::lock_guard lock(m_mutex);
    return PassesLocked(time);
}

void MakerPictureGate::Reset()
{
    std::lock_guard lock(m_mutex);
    m_hiding = false;
    m_showFrom = kNoSlotTime;
}

} // namespace qarn::engine
