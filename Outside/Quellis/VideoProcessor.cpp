/*
 * Wraps the motion detector in a COM object and collects one text line per motion event. The
 * caller connects, sets picture size, blocks and motion parameters, feeds pictures to
 * processFrame, and has endProcessing write the lines before disconnect. processFrame fails unless
 * the object is connected and has a picture size; without blocks it runs but finds no motion.
 * m_lock guards the detector, the answers and the settings, which these calls share.
 */
#include "Outside/Quellis/VideoProcessor.h"

#include "Platform/AtomicFile.h"
#include "Platform/Volumes.h"

#include <cstdio>

namespace qarn::quellis {

namespace {

using qarn::trovix::ConnectBlock;
using qarn::trovix::FrameTimeBlock;
using qarn::trovix::MotionParametersBlock;
using qarn::trovix::PictureBlock;
using qarn::trovix::SearchParametersBlock;
using qarn::trovix::VideoParametersBlock;

// Pictures larger than this are refused.
constexpr int kLargestSide = 4096;
constexpr int32_t kLargestBlockList = 1 << 16;

// Gives for example "09:05:03.007 start", or dashes for the time when there is no time block.
// kWords is indexed by the value of MotionEvent, so its order must follow the enum.
std::string AnswerLine(const FrameTimeBlock* time, MotionEvent event)
{
    static constexpr const char* kWords[] = {"", "start", "end", "end start"};
    char line[64];
    if (time)
        std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03d %s", time->hour, time->minute, time->second,
                      time->millisecond, kWords[int(event)]);
    else
        std::snprintf(line, sizeof line, "--:--:--.--- %s", kWords[int(event)]);
    return line;
}

} // namespace

HRESULT VideoProcessor::connect(int32_t, Variant connectBlock, const char16_t*)
{
    const ConnectBlock* block = BlockOf<ConnectBlock>(connectBlock);
    if (!block || !block->resultsPath)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    // The path comes from the block, not from the third argument, and is copied; answers of an
    // earlier connection are dropped.
    m_resultsPath = block->resultsPath;
    m_answers.clear();
    m_connected = true;
    return S_OK;
}

HRESULT VideoProcessor::setMotionParameters(Variant motion)
{
    const MotionParametersBlock* block = BlockOf<MotionParametersBlock>(motion);
    if (!block)
        return E_INVALIDARG;
    const int32_t* v = block->values;
    if (v[0] <= 0 || v[1] <= 0 || v[0] > 64 || v[1] > 64)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    // The values go in by position and must match the field order of MotionSettings: v[4] is
    // stillFrames and v[5] is movingFrames.
    m_detector.Configure({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    return S_OK;
}

HRESULT VideoProcessor::setVideoParameters(Variant video)
{
    const VideoParametersBlock* block = BlockOf<VideoParametersBlock>(video);
    if (!block || block->width <= 0 || block->height <= 0 || block->width > kLargestSide ||
        block->height > kLargestSide || block->colourFormat != 0)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_width = block->width;
    m_height = block->height;
    // Also drops the stored picture, which could not be compared with one of another size.
    m_detector.SetPictureSize(m_width, m_height);
    return S_OK;
}

HRESULT VideoProcessor::setSearchParameters(Variant search)
{
    const SearchParametersBlock* block = BlockOf<SearchParametersBlock>(search);
    // A null list is accepted with a count of 0 and clears the watched blocks. Numbers beyond the
    // picture pass here and are skipped in PictureMoves, as the size may still change.
    if (!block || block->count < 0 || block->count > kLargestBlockList || (block->count > 0 && !block->cells))
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_detector.SetBlocks(std::vector<int32_t>(block->cells, block->cells + block->count));
    return S_OK;
}

HRESULT VideoProcessor::processFrame(Variant picture, Variant frameTime, int32_t* answer)
{
    const PictureBlock* block = BlockOf<PictureBlock>(picture);
    // The block must hold width x height x 3 bytes of picture, 921,600 for 640 x 480.
    if (!answer || !block || !block->bytes)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    if (!m_connected || m_width == 0)
        return E_FAIL;
    const MotionEvent event = m_detector.Process(block->bytes);
    *answer = int32_t(event);
    if (event != MotionEvent::None)
        m_answers.push_back(AnswerLine(BlockOf<FrameTimeBlock>(frameTime), event));
    return S_OK;
}

HRESULT VideoProcessor::endProcessing()
{
    std::lock_guard lock(m_lock);
    if (!m_connected)
        return E_FAIL;
    std::string text;
    // m_answers is kept, so getResultCount still works afterwards and a second call writes the
    // full list again.
    for (const std::string& line : m_answers)
        text += line + "\r\n";
    const auto path = platform::Volumes::Instance().ResolvePath(m_resultsPath, platform::Access::Write);
    return path && platform::WriteFileAtomically(*path, text) ? S_OK : E_FAIL;
}

HRESULT VideoProcessor::disconnect()
{
    std::lock_guard lock(m_lock);
    m_connected = false;
    return S_OK;
}

HRESULT VideoProcessor::getResultCount(int32_t* count)
{
    if (!count)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *count = int32_t(m_answers.size());
    return S_OK;
}

HRESULT VideoProcessor::getSearchResults(Variant)
{
    return E_NOTIMPL;
}

HRESULT VideoProcessor::setColourFormat(int32_t format)
{
    std::lock_guard lock(m_lock);
    m_colourFormat = format;
    return format == 0 ? S_OK : E_INVALIDARG;
}

} // namespace qarn::quellis
