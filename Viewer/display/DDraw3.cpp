/*
 * Init drops any earlier state, traces a steady-clock time in milliseconds, records the failure
 * code and returns 0.
 */
#include "Viewer/display/DDraw3.h"

#include "Viewer/display/DisplayTrace.h"

#include <chrono>

int CDDraw3::Init()
{
    Release();
    m_fullScreen = 0;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    DisplayTrace("Init S %d\n", static_cast<int>(now.count()));
    m_lastResult = kNoDirectDraw;
    return 0;
}

void CDDraw3::Release()
{
    m_open = 0;
    m_fullScreen = 0;
}
