#include "Viewer/shell/skinview/SkinVindexTimeLine.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinButton.h"

#include <QSlider>

#include <algorithm>
#include <array>

namespace qarn::skinview {
namespace {

using qarn::playback::TimeLineControl;
using qarn::playback::TimeLineSlider;

// A skin button or slider as the time line shows, hides and enables it. The
// control belongs to the skin layout, which outlives the time line's use of
// it; a control already gone is skipped.
template <class Interface>
class WidgetLink : public Interface {
public:
    explicit WidgetLink(QWidget* widget) : m_widget(widget) {}
    void SetShown(bool shown) override
    {
        if (m_widget)
            m_widget->setVisible(shown);
    }
    void SetEnabled(bool enabled) override
    {
        if (m_widget)
            m_widget->setEnabled(enabled);
    }

private:
    QPointer<QWidget> m_widget;
};

using ControlLink = WidgetLink<TimeLineControl>;

class SliderLink final : public WidgetLink<TimeLineSlider> {
public:
    explicit SliderLink(QSlider* slider) : WidgetLink(slider), m_slider(slider) {}
    int RangeLow() const override { return m_slider ? m_slider->minimum() : 0; }
    int RangeHigh() const override { return m_slider ? m_slider->maximum() : 0; }
    int Position() const override { return m_slider ? m_slider->value() : 0; }
    void SetPosition(int position) override
    {
        if (m_slider)
            m_slider->setValue(position);
    }

private:
    QPointer<QSlider> m_slider;
};

// Where each of the skin's colours goes in the time line's table, in the
// skin's order; -1 for the one the time line has no use for ("ch_bg").
constexpr std::array<int, kVindexColorCount> kTimeLineSlotOfSkinColour = {
    2, 0, 1,          // window background, frame top-left, bottom-right
    6, 7, 8, 9, 10,   // normal, motion, protected, other recordings; sensor
    15, 16, 3, 4,     // row band outline, row background, row band
    12, 5,            // hour line, play-position line
    17, 18, 20, 21, 22, // ruler background, text, "try" text, frame
    26, 32, 33, 29,   // lit title: background, frame, text
    27, 34, 35, 30,   // unlit title: background, frame, text
    -1,
};

} // namespace

qarn::playback::TimeLineColours TimeLineColoursOf(const SkinColor (&colors)[kVindexColorCount])
{
    qarn::playback::TimeLineColours colours = qarn::playback::kDefaultTimeLineColours;
    for (size_t k = 0; k < kVindexColorCount; ++k) {
        if (kTimeLineSlotOfSkinColour[k] >= 0)
            colours[static_cast<size_t>(kTimeLineSlotOfSkinColour[k])] = colors[k];
    }
    return colours;
}

SkinVindexTimeLine::~SkinVindexTimeLine()
{
    delete m_widget.data();
}

bool SkinVindexTimeLine::Create(int channelCount, int reserved, int installedChannels, int titleHeight,
    int channelTitleWidth, QWidget* parent)
{
    m_widget = new qarn::playback::CVindexSearch(parent);
    m_widget->setObjectName(QStringLiteral("timeLine"));
    return m_widget->Create(channelCount, reserved, installedChannels, titleHeight, channelTitleWidth, &m_owner, false);
}

void SkinVindexTimeLine::Place(const QRect& rect)
{
    if (m_widget)
        m_widget->SetLayout(rect.x(), rect.y(), rect.width(), rect.height(), true);
}

TimeLineControl* SkinVindexTimeLine::Link(QWidget* control)
{
    if (!control)
        return nullptr;
    return m_links.emplace_back(std::make_unique<ControlLink>(control)).get();
}

TimeLineSlider* SkinVindexTimeLine::Link(QSlider* slider)
{
    if (!slider)
        return nullptr;
    auto link = std::make_unique<SliderLink>(slider);
    TimeLineSlider* linked = link.get();
    m_links.push_back(std::move(link));
    return linked;
}

void SkinVindexTimeLine::Attach(const Controls& controls)
{
    if (!m_widget)
        return;
    m_widget->SetSliders(Link(controls.channelSlider), Link(controls.timeSlider));
    m_widget->SetArrows(Link(controls.up), Link(controls.down), Link(controls.right), Link(controls.left));
}

void SkinVindexTimeLine::SetColors(const SkinColor (&colors)[kVindexColorCount])
{
    if (m_widget)
        m_widget->SetColours(TimeLineColoursOf(colors));
}

void SkinVindexTimeLine::Refresh()
{
    if (m_widget)
        m_widget->Rebuild();
}

} // namespace qarn::skinview
