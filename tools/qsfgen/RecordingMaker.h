#pragma once
// Writes one planned recording (and its sidecar index) with QsfWriter:
// encoded pictures at the planned frame rate with audio packets between
// them (the camera maker's stream carries its sound inside).

#include "tools/qsfgen/SamplePlan.h"

#include <filesystem>
#include <string>

namespace qsfgen {

// The recording's file name in the layout ("09000000.qsf", "10400000d.qsf").
std::string RecordingNameOf(const RecordingPlan& recording);

// The frequency (Hz) of the tone heard on a channel.
int ToneFrequencyOf(int channel);

// False (with a reason) when encoding or writing fails; nothing is left at
// `path` then.
bool WriteRecording(const SamplePlan& plan, const RecordingPlan& recording, const std::filesystem::path& path,
                    std::string& error);

} // namespace qsfgen
