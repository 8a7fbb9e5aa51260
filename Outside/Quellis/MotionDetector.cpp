/*
 * Turns a stream of BGR pictures into motion start and end events. SetPictureSize must come first;
 * Process then makes each picture grey, lets PictureMoves compare it with the stored one, and
 * stores it for the next call. m_moving holds the state last reported and m_run counts the
 * pictures against it.
 */
#include "Outside/Quellis/MotionDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace qarn::quellis {

void MotionDetector::SetPictureSize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_previous.clear();
    m_moving = false;
    m_run = 0;
}

bool MotionDetector::PictureMoves(const std::vector<uint8_t>& grey) const
{
    const int bw = std::max(1, m_settings.blockWidth);
    const int bh = std::max(1, m_settings.blockHeight);
    const int columns = m_width / bw;
    const int rows = m_height / bh;
    if (columns == 0 || rows == 0)
        return false;
    const cv::Mat now(m_height, m_width, CV_8UC1, const_cast<uint8_t*>(grey.data()));
    const cv::Mat before(m_height, m_width, CV_8UC1, const_cast<uint8_t*>(m_previous.data()));
    cv::Mat changed;
    cv::absdiff(now, before, changed);
    cv::threshold(changed, changed, m_settings.greyChange, 1, cv::THRESH_BINARY);
    // With 80 of 256, a 16 x 16 block needs 80 changed pixels and an 8 x 8 one 80 x 64 / 256 = 20.
    // The minimum of 1 keeps an unchanged block from counting as moving.
    const int needed = std::max(1, m_settings.changedPixels * bw * bh / 256);
    int moving = 0;
    for (int32_t b : m_blocks) {
        if (b < 0 || b >= columns * rows)
            continue;
        const cv::Rect block((b % columns) * bw, (b / columns) * bh, bw, bh);
        if (cv::countNonZero(changed(block)) >= needed && ++moving >= m_settings.movingBlocks)
            return true;
    }
    return false;
}

MotionEvent MotionDetector::Process(const uint8_t* bgr)
{
    if (!bgr || m_width <= 0 || m_height <= 0)
        return MotionEvent::None;
    const cv::Mat picture(m_height, m_width, CV_8UC3, const_cast<uint8_t*>(bgr));
    std::vector<uint8_t> grey(size_t(m_width) * m_height);
    cv::Mat greyMat(m_height, m_width, CV_8UC1, grey.data());
    cv::cvtColor(picture, greyMat, cv::COLOR_BGR2GRAY);
    // The first picture after a size change has nothing to compare with and counts as still. This
    // must run before the swap, which replaces m_previous.
    const bool moves = !m_previous.empty() && PictureMoves(grey);
    m_previous.swap(grey);
    if (moves == m_moving) {
        m_run = 0;
        return MotionEvent::None;
    }
    const int needed = moves ? m_settings.movingFrames : m_settings.stillFrames;
    // With movingFrames at 2, the first moving picture makes m_run 1 and reports nothing; the
    // second makes it 2 and returns Starts.
    if (++m_run < std::max(1, needed))
        return MotionEvent::None;
    m_run = 0;
    m_moving = moves;
    return moves ? MotionEvent::Starts : MotionEvent::Ends;
}

} // namespace qarn::quellis
