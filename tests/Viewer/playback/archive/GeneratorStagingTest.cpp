// The generator moves an archive into its drive folder only when the whole
// archive is written: a failed run leaves nothing behind that looks like an
// archive, and a run into a drive that already holds one keeps what was
// there.

#include "TestEnvironment.h"
#include "tools/qsfgen/ArchiveGenerator.h"

#include <gtest/gtest.h>

namespace qsfgen {
namespace {

namespace fs = std::filesystem;

SamplePlan SmallPlan(const fs::path& drive)
{
    GeneratorOptions options;
    options.drive = drive;
    options.cameras = 1;
    options.hours = 1;
    options.minutesPerFile = 1;
    return PlanSample(options);
}

TEST(GeneratorStaging, AFailedRunLeavesNoArchive)
{
    const fs::path drive = qarn::test::MakeTempFolder("failed-run");
    SamplePlan plan = SmallPlan(drive);
    RecordingPlan unknownCamera = plan.recordings.front();
    unknownCamera.channel = 7;   // no such camera: fails after the others are written
    plan.recordings.push_back(unknownCamera);

    GeneratorReport report;
    std::string error;
    EXPECT_FALSE(GenerateArchive(plan, "key", 1, report, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_empty(drive)) << "neither a recording root nor a staging folder is left";
}

TEST(GeneratorStaging, ANewArchiveJoinsWhatTheDriveHolds)
{
    const fs::path drive = qarn::test::MakeTempFolder("joined-run");
    ASSERT_TRUE(qarn::test::WriteFile(drive / "QarnTech" / "log" / "2023123100.RSF", "kept"));
    ASSERT_TRUE(qarn::test::WriteFile(drive / "QarnTech" / "Qarn" / "20231231" / "09000000.qsf", "kept"));
    ASSERT_TRUE(qarn::test::WriteFile(drive / "QarnTech" / "Qarn" / "20240105" / "23000000.qsf", "kept"));

    GeneratorReport report;
    std::string error;
    ASSERT_TRUE(GenerateArchive(SmallPlan(drive), "key", 2, report, error)) << error;
    EXPECT_EQ(report.recordings, 3);
    EXPECT_EQ(qarn::test::ReadFile(drive / "QarnTech" / "log" / "2023123100.RSF"), "kept");
    EXPECT_EQ(qarn::test::ReadFile(drive / "QarnTech" / "Qarn" / "20231231" / "09000000.qsf"), "kept");
    EXPECT_EQ(qarn::test::ReadFile(drive / "QarnTech" / "Qarn" / "20240105" / "23000000.qsf"), "kept");
    EXPECT_TRUE(fs::exists(drive / "QarnTech" / "log" / "2024010500.RSF"));
    EXPECT_TRUE(fs::exists(drive / "QarnTech" / "log" / "20240105.LOG"));
    EXPECT_TRUE(fs::exists(drive / "QarnTech" / "Qarn" / "20240105" / "09400000d.qsf"));
    EXPECT_EQ(std::distance(fs::directory_iterator(drive), fs::directory_iterator()), 1)
        << "only QarnTech: the staging folder is gone";
}

} // namespace
} // namespace qsfgen
