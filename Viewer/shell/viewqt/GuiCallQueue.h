#pragma once

// The engine's user-interface thread over Qt: each posted call runs later,
// in order, on the thread of the context object (window messages as queued
// calls). The context outlives every thread that posts; calls still queued
// when it goes are dropped with it.

#include "Viewer/playback/engine/UiThread.h"

#include <QObject>

namespace qarn::viewqt {

class GuiCallQueue : public qarn::engine::IUiThread {
public:
    explicit GuiCallQueue(QObject* context) : m_context(context) {}
    void Post(std::function<void()> call) override;

private:
    QObject* m_context;
};

} // namespace qarn::viewqt
