#pragma once

// What the playback sites ask of the view that owns them: posting messages
// to it (queued calls on the user-interface thread, with the system's
// message numbers), the selected channel, the skin's video area and the time
// line's row titles. The shell implements it; tests fake it.

#include <cstdint>
#include <string>

#include "Viewer/state/PixelRect.h"

using ViewRect = PixelRect;

// The video area used when the skin gives none.
inline constexpr ViewRect kDefaultVideoArea{12, 11, 652, 491};

class ViewServices {
public:
    virtual ~ViewServices() = default;
    virtual void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // The channel the operator selected last (from 0).
    virtual int SelectedChannel() const = 0;
    // The skin's video area; empty when the skin defines none.
    virtual ViewRect SkinVideoArea() const = 0;
    // Whether the skin has a time line, and a channel row's title there.
    virtual bool HasTimeLine() const = 0;
    virtual void SetTimeLineRowTitle(int channel, const std::string& title) = 0;
    // The caption of message boxes.
    virtual std::string ApplicationName() const = 0;
    // A channel's reading skipped a damaged stretch of its recording.
    virtual void NoteSkippedDamage(int channel, const std::string& text) { (void)channel, (void)text; }
};
