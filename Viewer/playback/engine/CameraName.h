#pragma once

// The camera name of a recording or of a point-of-sale file, which the time
// line shows as the channel's row title.

#include "Viewer/playback/engine/RecordingBytes.h"

#include <string>
#include <string_view>

namespace qarn::engine {

// The file property's text 1 of a recording (UTF-8); empty when the file is
// not a recording or a read falls short.
std::string ReadRecordingCameraName(IRecordingBytes& bytes);
// The text of the root's "Name" child, met before a "TI" child; empty when
// the document does not load.
std::string ReadPosCameraName(std::string_view xml);
// By the path: a point-of-sale file (".XML" or ".xml") or a recording.
std::string GetCameraName(const std::string& path);

} // namespace qarn::engine
