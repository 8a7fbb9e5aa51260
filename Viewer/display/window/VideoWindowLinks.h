#pragma once

// What a video window shares with the other windows and what it asks of its
// channel's site and of the view. The view owns one VideoWindowShared for all
// its windows; the site and the view are reached through the two interfaces,
// which tests fake.

#include "Viewer/display/RgbScaler.h"
#include "Viewer/playback/QsfSinks.h"
#include "Viewer/playback/engine/VideoWindow.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qarn::display {

struct VideoWindowShared {
    // Serialises decoder set-up, picture-size changes and all drawing of all
    // windows (recursive: a hand-off draws in another window under it).
    std::recursive_mutex drawLock;
    // The scaled picture and intermediate rows, used under drawLock only.
    ScalingBuffers scaling;
    // Bit n: channel n drew its first picture since its decoding started.
    std::atomic<uint32_t> firstPictureMask{0};
    // The last accepted click of any window (milliseconds of the clock).
    std::atomic<uint32_t> clickTime{0};
};

// The channel's playback site, as its window sees it.
class IVideoSite {
public:
    virtual ~IVideoSite() = default;
    // A picture of this time is being drawn: the site formats the overlay
    // texts and stores them back through SetOverlayTexts.
    virtual void UpdateShownTime(SlotTime time) = 0;
    // Panorama: hands a picture of the source channel on to another window.
    virtual void HandOffPicture(const qarn::engine::ForwardedPicture& picture) = 0;
    // The maker's stream carries its sound inside the video: each block its
    // decoder gives (16-bit PCM with its time) goes to the site's audio.
    virtual void AddSound(QsfMediaBlock&& sound) = 0;
    // The channel's window is shown.
    virtual bool IsVisible() const = 0;
    // A recording is open on the channel.
    virtual bool HasRecording() const = 0;
};

// The view, as a video window sees it (besides its posted messages).
class IVideoView {
public:
    virtual ~IVideoView() = default;
    // Non-zero in the variant with the other overlay layout.
    virtual bool OemLayout() const = 0;
    virtual int ChannelCount() const = 0;
    // Stops and closes the recording of a channel's site.
    virtual void StopChannel(int channel) = 0;
    // The shown time of the panorama source, kept for the reopen message.
    virtual void KeepPanoramaTime(int sourceChannel) = 0;
    // Leaves panorama: no source, the skin's button and every site updated.
    virtual void ResetPanorama() = 0;
    // Sent (a direct call on the user-interface thread).
    virtual intptr_t SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

} // namespace qarn::display
