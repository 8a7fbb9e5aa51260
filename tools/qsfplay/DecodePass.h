#pragma once

// One decode pass of a headless window, on its decode thread: pulls the
// encoded frames through the site's frame supply until it ends the pass and
// tells of each picture that comes out.

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/engine/VideoWindow.h"

#include <functional>
#include <span>

namespace qarn::qsfplay {

// A picture came out; false when its frame failed to decode. The time is
// the picture's own when its decoder gives one (the camera maker's, which
// decodes on a thread of its own behind the frames handed over), else
// kNoSlotTime: the picture is then of the frame handed over last.
using PictureFn = std::function<void(bool decoded, SlotTime time)>;

using DecodePass = std::function<void(const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
    const qarn::engine::FrameSupply& supply, const PictureFn& picture)>;

// Every frame counts as a picture (the maker's at the time stamp it comes with).
void CountFrames(const qsf::Guid& guid, std::span<const uint8_t> firstChunk, const qarn::engine::FrameSupply& supply,
    const PictureFn& picture);

// Through a NorvatCodec session for the stream's coding; a session that does
// not open shows nothing and leaves the frames unread, as a window does.
void DecodeFrames(const qsf::Guid& guid, std::span<const uint8_t> firstChunk, const qarn::engine::FrameSupply& supply,
    const PictureFn& picture);

} // namespace qarn::qsfplay
