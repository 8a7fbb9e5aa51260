/*
 * Decides how the next frame leaves a site's queue, then takes it and, for the maker's stream,
 * appends the frame's time behind its bytes.
 */
#include "Viewer/playback/engine/SupplyRead.h"

#include "Viewer/state/PlayMode.h"

namespace qarn::engine {

SupplyChoice ChooseSupply(bool makerStream, PlayMode siteMode, int speed)
{
    SupplyChoice choice;
    choice.appendStamp = makerStream;
    choice.reverse = !makerStream && ((siteMode == kPlayBackward && speed < 3) || siteMode == kPlayStepBackward);
    return choice;
}

SupplyRead ReadSupplyFrame(CFrameQueue& queue, uint8_t* buffer, int capacity, SupplyChoice choice, bool force)
{
    SupplyRead read;
    read.bytes = choice.reverse ? queue.ReadReverse(buffer, capacity, read.info, force)
                                : queue.PopFrame(buffer, capacity, read.info);
    // Without frame bytes the key flag stays 0 and nothing is stamped.
    if (read.bytes <= 0)
        return read;
    read.key = queue.GetCurrentKeyFlag();
    if (!choice.appendStamp)
        return read;
    // The four stamp bytes go low byte first and are not counted in read.bytes. With a capacity of
    // 100, a frame of 95 bytes is stamped and one of 96 sets stampTooBig.
    if (read.bytes < capacity - 4) {
        const uint32_t t = read.info.time;
        uint8_t* p = buffer + read.bytes;
        p[0] = static_cast<uint8_t>(t);
        p[1] = static_cast<uint8_t>(t >> 8);
        p[2] = static_cast<uint8_t>(t >> 16);
        p[3] = static_cast<uint8_t>(t >> 24);
    } else {
        read.stampTooBig = true;
    }
    return read;
}

} // namespace qarn::engine
