#pragma once
// Motion in the watched blocks of a picture, by differencing each picture
// with the one before: a pixel changes when its grey level moves by more
// than the grey change; a block moves when enough of its pixels change
// (counted per 256); the picture moves when enough blocks move. Motion
// starts after a run of moving pictures and ends after a run of still ones.

#include <cstdint>
#include <vector>

namespace qarn::quellis {

struct MotionSettings {
    int blockWidth = 16;
    int blockHeight = 16;
    int changedPixels = 80; // of 256, that move a block
    int movingBlocks = 1; // that make a moving picture
    int stillFrames = 5; // that end motion
    int movingFrames = 2; // that start it
    int greyChange = 20;
};

enum class MotionEvent : int { None = 0, Starts = 1, Ends = 2, EndsAndStarts = 3 };

class MotionDetector {
public:
    void Configure(const MotionSettings& settings) { m_settings = settings; }
    // The picture's size; resets what was seen.
    void SetPictureSize(int width, int height);
    // Block numbers: block b covers the bottom-up rows from
    // blockHeight * (b / columns), columns from blockWidth * (b % columns).
    void SetBlocks(std::vector<int32_t> blocks) { m_blocks = std::move(blocks); }

    // One picture: bottom-up rows of width x height BGR bytes.
    MotionEvent Process(const uint8_t* bgr);

private:
    bool PictureMoves(const std::vector<uint8_t>& grey) const;

    MotionSettings m_settings;
    int m_width = 0;
    int m_height = 0;
    std::vector<int32_t> m_blocks;
    std::vector<uint8_t> m_previous;
    bool m_moving = false;
    int m_run = 0; // pictures in a row that disagree with m_moving
};

} // namespace qarn::quellis
