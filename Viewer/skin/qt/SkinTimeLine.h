#pragma once
// What the skin layout needs of the time line of recordings: it creates one
// from the "VindexSearch" element, places it, hands it its scroll controls
// and colours, and lets it draw.

#include "Viewer/skin/model/SkinRecords.h"

#include <QRect>

#include <functional>
#include <memory>

class QWidget;
class CBitmapSliderCtrl;
class CxSkinButton2;

class SkinTimeLine {
public:
    struct Controls {
        CBitmapSliderCtrl* channelSlider = nullptr;
        CBitmapSliderCtrl* timeSlider = nullptr;
        CxSkinButton2* up = nullptr;
        CxSkinButton2* down = nullptr;
        CxSkinButton2* right = nullptr;
        CxSkinButton2* left = nullptr;
    };
    virtual ~SkinTimeLine() = default;
    // (channel rows, -1, installed channels, title height, channel-title width).
    virtual bool Create(int channelCount, int reserved, int installedChannels, int titleHeight,
        int channelTitleWidth, QWidget* parent) = 0;
    virtual void Place(const QRect& rect) = 0;
    virtual void Attach(const Controls& controls) = 0;
    // The 28 colours in the file's order; then it rebuilds and draws.
    virtual void SetColors(const SkinColor (&colors)[kVindexColorCount]) = 0;
    virtual void Refresh() = 0;
};

using SkinTimeLineFactory = std::function<std::unique_ptr<SkinTimeLine>()>;
