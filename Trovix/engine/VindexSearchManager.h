#pragma once
// The analytics client: the connection to the analytics server, the
// parameter blocks it is sent in a fixed order, and the messages a failure
// shows. processFrame, endProcessing and disconnectVindexSearch take the
// manager's lock; the rest run under the engine's own.

#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/IVideoProcessor.h"
#include "Trovix/engine/MotionLevels.h"

#include "Platform/Com/ComObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::com {
class ComActivator;
}
namespace qarn::platform {
class Clock;
}

namespace qarn::trovix {

// One method per interface method; each 1 when the server exists and the
// call succeeded, else 0.
class CVideoProcessorClient {
public:
    explicit CVideoProcessorClient(com::ComActivator& activator) : m_activator(activator) {}
    int createInstance();
    void release() { m_server.Reset(); }
    bool exists() const { return bool(m_server); }

    int connect(int32_t id, ConnectBlock& block, const std::u16string& widePath);
    int setMotionParameters(MotionParametersBlock& block);
    int setVideoParameters(VideoParametersBlock& block);
    int processFrame(PictureBlock& picture, FrameTimeBlock* time, int32_t& answer);
    int endProcessing();
    int disconnect();
    int setSearchParameters(SearchParametersBlock& block);
    int getResultCount(int32_t& count);
    int setColourFormat(int32_t format);

private:
    com::ComActivator& m_activator;
    com::ComPtr<iVideoProcessor> m_server;
};

class CVindexSearchManager {
public:
    CVindexSearchManager(com::ComActivator& activator, ISearchHost& host, platform::Clock& clock);

    void setMode(int32_t id, int mode);
    void setPictureSize(int32_t width, int32_t height);
    void setMotionParameters(const MotionParameters& values) { m_motion = values; }
    void setVideoParameters(bool noFrameTime, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t q1, int32_t q2,
                            int32_t r, int32_t doubleSource, const std::string& colourName);
    int connectToVindexSearch(const std::string& resultsPath);
    int disconnectVindexSearch();
    void endProcessing();
    // The server's answer for a picture of `timeOfDay`, or -1.
    int processFrame(const uint8_t* rgb, uint32_t timeOfDay);
    void setSearchParameters(int32_t kind, const std::vector<int32_t>& cells);
    void resendMotionParameters();

    bool isConnected() const { return m_connected; }
    bool isProcessing() const { return m_processing; }
    int managerMode() const { return m_mode; }

private:
    void Show(const char* text);

    ISearchHost& m_host;
    platform::Clock& m_clock;
    std::mutex m_lock;
    CVideoProcessorClient m_client;
    bool m_connected = false;
    bool m_processing = false;
    int32_t m_id = 0;
    int m_mode = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    MotionParameters m_motion{};
    int32_t m_p[4] = {};
    int32_t m_q[2] = {};
    int32_t m_r = 0; // never set by a search: sent as 0
    int32_t m_doubleSource = 0;
    bool m_noFrameTime = false;
    int32_t m_colourFormat = int32_t(ColourFormat::Rgb24);
    int32_t m_searchKind = 0;
    std::vector<int32_t> m_cells;
    std::string m_resultsPath; // the connect block points at it
};

} // namespace qarn::trovix
