#pragma once

#include <cstdint>

// The DirectDraw side of the drawing back end. No DirectDraw exists on this
// platform, so a connection never opens: Init records the failure and the
// drawer stays in GDI mode, which is how every picture is drawn anyway.
class CDDraw3 {
public:
    // The result Init records when no DirectDraw is available.
    static constexpr std::int32_t kNoDirectDraw = static_cast<std::int32_t>(0x80004005u);

    CDDraw3() = default;
    virtual ~CDDraw3() = default;

    // 1 when the connection opened, else 0 (always 0 here).
    int Init();
    // Closes the connection; harmless when nothing is open.
    void Release();

    int IsOpen() const { return m_open; }
    int FullScreen() const { return m_fullScreen; }
    std::int32_t LastResult() const { return m_lastResult; }

private:
    int m_open = 0;
    int m_fullScreen = 0;
    std::int32_t m_lastResult = 0;
};
