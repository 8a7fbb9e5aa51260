#pragma once

// Which pictures of the camera maker's decoder are shown. That decoder works
// on a thread of its own, pictures behind the frames it was handed: the
// display flag of the frame handed over last belongs to a later frame than
// the picture coming out. After a jump the frames from the key frame up to
// the moment asked are handed over not to be shown; a picture is let through
// by its own time instead: none while only such frames were handed over,
// then those from the first frame to be shown on. Forward pictures come in
// time order, so the gate opens for good at the first one it lets through
// (backward play never hands over frames not to be shown).

#include "Viewer/playback/SlotTime.h"

#include <mutex>

namespace qarn::engine {

class MakerPictureGate {
public:
    // A frame handed to the decoder, with its time and display flag.
    void NoteFrame(SlotTime time, bool display);
    // A picture of that time came out: true to show it.
    bool ShowsPicture(SlotTime time);
    // Sound decoded with the frames: true to play it (the gate stays as it is).
    bool PassesSound(SlotTime time) const;
    // A new decode session or a cleared pipeline.
    void Reset();

private:
    bool PassesLocked(SlotTime time) const;

    mutable std::mutex m_mutex;
    bool m_hiding = false;           // frames not to be shown were handed over
    SlotTime m_showFrom = kNoSlotTime; // the first frame to be shown after them
};

} // namespace qarn::engine
