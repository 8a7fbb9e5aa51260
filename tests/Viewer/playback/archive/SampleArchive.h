#pragma once
// The sample archive that qsfgen --sample writes (as scripts/run does),
// made once per build tree, with the drive table pointing C: at it.

#include "tools/qsfgen/SamplePlan.h"
#include "Viewer/playback/archive/ArchiveTime.h"

#include <filesystem>
#include <string>

namespace qarn::playback::test {

// Maps C: to the sample archive's drive folder.
void UseSampleDrive();

std::filesystem::path SampleDrive();

// The plan qsfgen --sample followed.
const qsfgen::SamplePlan& SamplePlanOfRun();

// SlotTime of a planned recording's start, and its Windows path.
uint32_t StartOf(const qsfgen::RecordingPlan& recording);
std::string WindowsPathOf(const qsfgen::RecordingPlan& recording);

} // namespace qarn::playback::test
