#pragma once
// The time line of recordings as the skin layout builds it: the time-line
// widget on the skin's dialog, its scroll sliders and arrow buttons being
// the skin's own, and its messages going to the view.

#include "Viewer/playback/qt/VindexSearch.h"
#include "Viewer/playback/windows/TimeLineControls.h"
#include "Viewer/skin/qt/SkinTimeLine.h"

#include <QPointer>
#include <QSlider>

#include <memory>
#include <vector>

namespace qarn::skinview {

// The time line's colour table from the skin's 28 colours: each goes to the
// place of its role; the places no skin colour names keep their defaults.
qarn::playback::TimeLineColours TimeLineColoursOf(const SkinColor (&colors)[kVindexColorCount]);

class SkinVindexTimeLine final : public SkinTimeLine {
public:
    // `owner` hears the time line's messages and outlives it.
    explicit SkinVindexTimeLine(qarn::playback::ViewMessages& owner) : m_owner(owner) {}
    ~SkinVindexTimeLine() override;
    SkinVindexTimeLine(const SkinVindexTimeLine&) = delete;
    SkinVindexTimeLine& operator=(const SkinVindexTimeLine&) = delete;

    bool Create(int channelCount, int reserved, int installedChannels, int titleHeight, int channelTitleWidth,
        QWidget* parent) override;
    void Place(const QRect& rect) override;
    void Attach(const Controls& controls) override;
    void SetColors(const SkinColor (&colors)[kVindexColorCount]) override;
    void Refresh() override;

    // None before Create, or once its window is gone.
    qarn::playback::CVindexSearch* Widget() const { return m_widget.data(); }

private:
    qarn::playback::TimeLineControl* Link(QWidget* control);
    qarn::playback::TimeLineSlider* Link(QSlider* slider);

    qarn::playback::ViewMessages& m_owner;
    QPointer<qarn::playback::CVindexSearch> m_widget;
    std::vector<std::unique_ptr<qarn::playback::TimeLineControl>> m_links;
};

} // namespace qarn::skinview
