/*
 * Plays the application's side of a decode session: it supplies encoded frames on request and
 * stores each delivered picture as a packed copy. The runner passes itself as the user pointer of
 * both callbacks, which is how the static functions reach its frames and results. `frames` must
 * hold at least one frame, as Run opens the session with the first.
 */
#include "SessionRunner.h"

#include <algorithm>
#include <cstring>

namespace codec_test {

int32_t SessionRunner::Read(uint8_t* buffer, int32_t bufferSize, int32_t* info, void* user)
{
    auto& runner = *static_cast<SessionRunner*>(user);
    runner.lastBufferSize = bufferSize;
    *info = 7;
    if (runner.next >= runner.frames.size()) {
        return 0;
    }
    const Bytes& frame = runner.frames[runner.next++];
    const size_t length = std::min(frame.size(), static_cast<size_t>(bufferSize));
    std::memcpy(buffer, frame.data(), length);
    return static_cast<int32_t>(length);
}

void SessionRunner::Deliver(YuvPlanes* planes, int32_t frameNumber, void* user)
{
    auto& runner = *static_cast<SessionRunner*>(user);
    runner.frameNumbers.push_back(frameNumber);
    if (planes->first == nullptr) {
        runner.pictures.emplace_back();
        return;
    }
    runner.pictures.push_back(CopyPlanes(*planes, runner.deliveredWidth, runner.deliveredHeight));
}

int32_t SessionRunner::Run(const NorvatCodecGuid& guid, int32_t downscale, VideoFormatInfo& format)
{
    NorvatCodecWrapper* handle = NorvatCodecWrapper_Create(guid);
    // The fill pattern makes fields that Initialize leaves unset easy to spot.
    std::memset(&format, 0xAB, sizeof format);
    const int32_t result = NorvatCodecWrapper_Initialize(handle, frames.front().data(),
                                                         static_cast<int32_t>(frames.front().size()), downscale, 0,
                                                         &format, &Read, this, &Deliver, this);
    if (result == 0) {
        // Deliver sizes its copies by these two, so they're set before decoding starts.
        deliveredWidth = format.width;
        deliveredHeight = format.height;
        NorvatCodecWrapper_BeginDecode(handle);
    }
    NorvatCodecWrapper_Close(handle);
    return result;
}

} // namespace codec_test
