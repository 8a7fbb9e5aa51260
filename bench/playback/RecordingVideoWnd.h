#pragma once

// A real video window that records the frames its codec session pulls, for
// the benches that decode the same frames plainly afterwards.

#include "Viewer/display/window/qt/VideoWnd.h"
#include "bench/playback/EngineBenchKit.h"

#include <utility>

namespace qarn::bench {

class RecordingVideoWnd : public CVideoWnd {
public:
    RecordingVideoWnd(const qarn::display::VideoWindowDeps& deps, QWidget* parent, FrameRecorder& recorder)
        : CVideoWnd(deps, parent), m_recorder(recorder)
    {
    }
    bool StartDecoding(int streamKind, const qsf::Guid& guid, std::span<const uint8_t> firstChunk,
        qarn::engine::FrameSupply supply) override
    {
        auto recording = [&recorder = m_recorder, channel = Channel(), supply = std::move(supply)](
                             uint8_t* buffer, int capacity) {
            const int n = supply(buffer, capacity);
            if (n > 0)
                recorder.Add(channel, buffer, n);
            return n;
        };
        return CVideoWnd::StartDecoding(streamKind, guid, firstChunk, std::move(recording));
    }

private:
    FrameRecorder& m_recorder;
};

} // namespace qarn::bench
