/*
 * Holds the settings of an analytics connection and sends them once the server is open. The mode,
 * size, video and motion setters just store values; connectToVindexSearch then opens the server,
 * picks the blocks to send by m_mode, and disconnects if the server refuses one. In modes 1 and 2
 * a successful connect sets m_processing, which lets processFrame hand pictures over until
 * endProcessing or disconnectVindexSearch clears it. Mode 3 sends a search kind and its cells
 * instead.
 */
#include "Trovix/engine/VindexSearchManager.h"

#include "Platform/Clock.h"

#include <algorithm>

namespace qarn::trovix {

namespace {

constexpr const char* kVideoFailure = "Error in setting video parameters.Please check the values again.";
constexpr const char* kMotionFailure = "Error in setting motion parameters.Please check the values again.";
constexpr const char* kSearchFailure = "Error in setting search parameters.Please check the values again.";

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end()); // the path is ASCII
}

// std::copy takes its length from the source and checks no bounds, so block.values must have room
// for as many values as MotionParameters holds.
MotionParametersBlock ToBlock(const MotionParameters& values)
{
    MotionParametersBlock block;
    std::copy(values.begin(), values.end(), block.values);
    return block;
}

} // namespace

CVindexSearchManager::CVindexSearchManager(com::ComActivator& activator, ISearchHost& host, platform::Clock& clock)
    : m_host(host), m_clock(clock), m_client(activator)
{
}

void CVindexSearchManager::Show(const char* text)
{
    m_host.ShowMessage(SearchMessage::Fixed, text);
}

void CVindexSearchManager::setMode(int32_t id, int mode)
{
    m_id = id;
    // Modes 0, 1 and 2 are stored as 1, 2 and 3, which leaves 0 for a value out of range: 2
    // becomes 3, the search mode, while 5 or -1 becomes 0, and connecting in mode 0 ends in a
    // disconnect.
    m_mode = (mode >= 0 && mode <= 2) ? mode + 1 : 0;
}

void CVindexSearchManager::setPictureSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void CVindexSearchManager::setVideoParameters(bool noFrameTime, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                                              int32_t q1, int32_t q2, int32_t r, int32_t doubleSource,
                                              const std::string& colourName)
{
    m_noFrameTime = noFrameTime;
    m_p[0] = p1;
    m_p[1] = p2;
    m_p[2] = p3;
    m_p[3] = p4;
    m_q[0] = q1;
    m_q[1] = q2;
    m_r = r;
    m_doubleSource = doubleSource;
    // An unknown name leaves the format as it was, which is Rgb24 until a call has chosen Yuv420.
    if (colourName == "RGB24")
        m_colourFormat = int32_t(ColourFormat::Rgb24);
    else if (colourName == "YUV420")
        m_colourFormat = int32_t(ColourFormat::Yuv420);
}

// Returns 1 when connected at the end, also when it already was, else 0. It must not hold m_lock:
// its failure paths call disconnectVindexSearch, which takes that lock, and one thread cannot lock
// a std::mutex twice.
int CVindexSearchManager::connectToVindexSearch(const std::string& resultsPath)
{
    if (m_connected) {
        Show("You are already connected to VindexSearch.\nPlease disconnect in order to connect again.");
        return 1;
    }
    m_resultsPath = resultsPath;
    ConnectBlock connect{2, m_resultsPath.c_str()};
    if (!m_client.createInstance() || !m_client.connect(m_id, connect, Widen(m_resultsPath))) {
        m_client.release();
        return 0;
    }
    if (m_colourFormat == int32_t(ColourFormat::Rgb24))
        m_client.setColourFormat(0);
    m_connected = true;
    if (m_mode == 1 || m_mode == 2) {
        VideoParametersBlock video{m_colourFormat, 0, m_width, m_height, {m_p[0], m_p[1], m_p[2], m_p[3]},
                                   {m_q[0], m_q[1]}, m_r, 0, double(m_doubleSource)};
        MotionParametersBlock motion = ToBlock(m_motion);
        // Motion parameters go out once the video parameters are accepted; m_processing is set
        // when both are in.
        if (!m_client.setVideoParameters(video)) {
            Show(kVideoFailure);
            disconnectVindexSearch();
        } else if (!m_client.setMotionParameters(motion)) {
            Show(kMotionFailure);
            disconnectVindexSearch();
        } else {
            m_processing = true;
        }
    } else if (m_mode == 3) {
        SearchParametersBlock search{m_searchKind, int32_t(m_cells.size()), m_cells.data()};
        if (!m_client.setSearchParameters(search)) {
            Show(kSearchFailure);
            disconnectVindexSearch();
        }
    } else {
        disconnectVindexSearch();
    }
    return m_connected ? 1 : 0;
}

int CVindexSearchManager::disconnectVindexSearch()
{
    std::lock_guard lock(m_lock);
    m_cells.clear();
    if (!m_connected) {
        Show("You are not connected to VindexSearch");
        return 1;
    }
    const int done = m_client.disconnect();
    m_client.release();
    if (!done)
        return 0;
    m_connected = false;
    m_processing = false;
    return 1;
}

void CVindexSearchManager::endProcessing()
{
    std::lock_guard lock(m_lock);
    if (m_connected && (m_mode == 1 || m_mode == 2) && m_client.endProcessing())
        m_processing = false;
}

int CVindexSearchManager::processFrame(const uint8_t* rgb, uint32_t timeOfDay)
{
    std::lock_guard lock(m_lock);
    if (!m_connected || !m_processing || (m_mode != 1 && m_mode != 2))
        return -1;
    FrameTimeBlock time;
    if (!m_noFrameTime) {
        const platform::LocalTime today = m_clock.Now();
        // The date is the clock's today, the time of day the caller's. Each field works on the
        // remainder of the next larger unit: 45296789 gives 45296789 / 3600000 = 12, 2096789 /
        // 60000 = 34, 56789 / 1000 = 56 and 789, so 12:34:56.789.
        const uint32_t t = timeOfDay;
        time = {today.year,
                today.month,
                today.day,
                int32_t(t % 86400000u / 3600000u),
                int32_t(t % 3600000u / 60000u),
                int32_t(t % 60000u / 1000u),
                int32_t(t % 1000u)};
    }
    PictureBlock picture{rgb};
    int32_t answer = 0;
    if (!m_client.processFrame(picture, m_noFrameTime ? nullptr : &time, answer))
        return -1; // a failed call answers as an error
    return answer;
}

void CVindexSearchManager::setSearchParameters(int32_t kind, const std::vector<int32_t>& cells)
{
    m_searchKind = kind;
    m_cells = cells;
    // The block points into m_cells and not into the caller's vector, so the pointer does not
    // depend on how long the caller keeps its own.
    SearchParametersBlock search{kind, int32_t(m_cells.size()), m_cells.data()};
    if (!m_client.setSearchParameters(search))
        Show(kSearchFailure);
}

void CVindexSearchManager::resendMotionParameters()
{
    if (!m_connected)
        Show("error : Vindexsearch not connected, please try search again");
    MotionParametersBlock motion = ToBlock(m_motion);
    if (!m_client.setMotionParameters(motion))
        Show(kMotionFailure);
}

} // namespace qarn::trovix
