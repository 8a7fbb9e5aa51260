#include "tools/qsfplay/HeadlessWindow.h"

#include "Platform/ThreadStart.h"
#include "Viewer/playback/engine/PacingRule.h"

#include <vector>

namespace qarn::qsfplay {

namespace {
constexpr int kDecodeBuffer = 1 << 20;
}

HeadlessWindow::HeadlessWindow(const PlayState& playState, const std::atomic<int>& paceAdjustment,
    qarn::platform::Clock& clock, ShownFn shown)
    : m_playState(playState), m_paceAdjustment(paceAdjustment), m_clockSource(clock), m_shown(std::move(shown))
{
}

HeadlessWindow::~HeadlessWindow()
{
    m_stop = true;
    WaitThreads(false);
}

bool HeadlessWindow::StartDecoding(int, const qsf::Guid&, std::span<const uint8_t>, qarn::engine::FrameSupply supply)
{
    WaitThreads(false);
    m_stop = false;
    m_firstShown = false;
    m_thread = qarn::platform::StartThread([this, supply = std::move(supply)] { DecodeLoop(supply); });
    return true;
}

void HeadlessWindow::WaitThreads(bool)
{
    if (m_thread.joinable())
        m_thread.join();
}

void HeadlessWindow::SetFrameInfo(SlotTime time, int display, int, int)
{
    m_nextTime = time;
    m_nextDisplay = display;
}

void HeadlessWindow::DecodeLoop(const qarn::engine::FrameSupply& supply)
{
    std::vector<uint8_t> buffer(kDecodeBuffer);
    bool started = false;
    for (;;) {
        if (supply(buffer.data(), static_cast<int>(buffer.size())) <= 0)
            return;
        if (!m_nextDisplay.load())
            continue;
        const SlotTime t = m_nextTime.load();
        m_pictureTime = t;
        std::atomic<SlotTime>* clock = m_clock.load();
        bool show = true;
        if (clock) {
            auto read = [&] {
                qarn::engine::PacingInput in;
                in.picture = t;
                in.mode = m_playState.playMode.load();
                in.speed = m_playState.speed.load();
                in.skinLoaded = m_playState.skinDialogCount != 0;
                in.paceAdjustment = m_paceAdjustment.load();
                in.started = started;
                in.stopRequested = m_stop.load();
                return in;
            };
            show = qarn::engine::PacePicture(qarn::engine::PacingForm::PictureTime, read, *clock, m_clockSource);
        }
        if (!show || m_stop)
            continue;
        const bool first = !m_firstShown.exchange(true);
        started = true;
        m_shown(t, first);
    }
}

} // namespace qarn::qsfplay
