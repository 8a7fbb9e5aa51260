#pragma once
// The analytics server's object: it keeps the parameters Trovix sends,
// runs the motion detector over every picture in the watched blocks, and
// writes the answers into the results file when processing ends.

#include "Outside/Quellis/MotionDetector.h"
#include "Platform/Com/ComObject.h"
#include "Trovix/engine/IVideoProcessor.h"

#include <mutex>
#include <string>
#include <vector>

namespace qarn::quellis {

using namespace qarn::com;
using qarn::trovix::iVideoProcessor;

class VideoProcessor final : public DispatchObject<iVideoProcessor> {
public:

    HRESULT connect(int32_t id, Variant connectBlock, const char16_t* resultsPath) override;
    HRESULT setMotionParameters(Variant motion) override;
    HRESULT setVideoParameters(Variant video) override;
    HRESULT processFrame(Variant picture, Variant frameTime, int32_t* answer) override;
    HRESULT endProcessing() override;
    HRESULT disconnect() override;
    HRESULT setSearchParameters(Variant search) override;
    HRESULT getResultCount(int32_t* count) override;
    HRESULT getSearchResults(Variant results) override;
    HRESULT unused16(Variant) override { return E_NOTIMPL; }
    HRESULT unused17(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT unused18(const char16_t*) override { return E_NOTIMPL; }
    HRESULT setColourFormat(int32_t format) override;

private:
    std::mutex m_lock;
    bool m_connected = false;
    std::string m_resultsPath;
    int32_t m_colourFormat = 0;
    int m_width = 0;
    int m_height = 0;
    MotionDetector m_detector;
    std::vector<std::string> m_answers; // lines of the results file
};

} // namespace qarn::quellis
