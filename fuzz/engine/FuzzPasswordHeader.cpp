// The checks that read a recording before it is opened: the protection
// header, the walk over the header records to the first packet, and the
// camera-name readers (recording and point-of-sale XML). Input: the file.

#include "Viewer/playback/engine/CameraName.h"
#include "Viewer/playback/engine/RecordingProtection.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qarn::engine::MemoryRecordingBytes bytes(std::span<const uint8_t>(data, size));
    if (auto protection = qarn::engine::ReadProtection(bytes)) {
        (void)protection->IsProtected();
        (void)qarn::engine::WalkToFirstPacket(bytes);
    }
    (void)qarn::engine::ReadRecordingCameraName(bytes);
    (void)qarn::engine::ReadPosCameraName(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
