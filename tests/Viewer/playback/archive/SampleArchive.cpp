/*
 * Lets the sample tests reach the archive on the host's disk and derive each recording's expected
 * start and Windows path from its plan.
 */
#include "SampleArchive.h"

#include "SlotTimeAt.h"
#include "Platform/Volumes.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <cstdlib>

namespace qarn::playback::test {

std::filesystem::path SampleDrive()
{
    return QARN_SAMPLE_DRIVE;
}

void UseSampleDrive()
{
    setenv("QARN_DRIVES", ("C=" + SampleDrive().string()).c_str(), 1);
    platform::Volumes::Instance().Reload();
}

const qsfgen::SamplePlan& SamplePlanOfRun()
{
    // Planned on the first call and kept, so references and iterators into it stay valid between
    // calls.
    static const qsfgen::SamplePlan plan = qsfgen::PlanSample({});
    return plan;
}

uint32_t StartOf(const qsfgen::RecordingPlan& recording)
{
    const int second = recording.startSecond;
    // 5430 seconds give 1:30:30.
    return SlotTimeAt(second / 3600, second / 60 % 60, second % 60, 0, recording.repeatedHour);
}

std::string WindowsPathOf(const qsfgen::RecordingPlan& recording)
{
    return "C:\\QarnTech\\Qarn\\20240105\\" + qsfgen::RecordingNameOf(recording);
}

} // namespace qarn::playback::test
