// The own-format copy ("Copy Video" / qsfexport --kind own) of both hours of
// the generated sample day (five cameras, 09:00 to 11:00) to a folder:
// gathering, hour-file rebuild, staging and the backup worker's copy of
// every file, against std::filesystem::copy_file of the same source files
// (the day folder's recordings and index files, the hour files and the day
// log) into a fresh folder. Each figure is the median of the runs; the
// ratio is ours over the plain copy.
//   bench_owncopy [--runs N]

#include "Platform/Volumes.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/export/OwnCopyRun.h"
#include "tools/qsfgen/ArchiveGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qarn;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double OwnCopy(const std::vector<std::string>& entries)
{
    auto& volumes = platform::Volumes::Instance();
    exporting::OwnCopySetup setup;
    setup.volumes = &volumes;
    setup.stagingRoot = exporting::StagingRoot(volumes);
    setup.mayCut = [](const std::string&) { return true; };
    const auto start = Clock::now();
    const exporting::PreparedOwnCopy prepared = exporting::PrepareOwnCopy(setup, entries, "E:\\own", false);
    std::atomic<bool> cancel{false};
    for (size_t i = 0; i < prepared.sources.size(); ++i)
        if (exporting::CopyOneFile(prepared.sources[i], prepared.destinations[i], cancel) !=
            exporting::FileCopyResult::Copied)
            std::fprintf(stderr, "copy failed: %s\n", prepared.sources[i].c_str());
    ::sync();
    const double seconds = Seconds(start);
    if (const auto root = volumes.ResolvePath(setup.stagingRoot))
        exporting::CleanStaging(*root);
    return seconds;
}

double PlainCopy(const fs::path& drive, const fs::path& target)
{
    const auto start = Clock::now();
    for (const char* folder : {"QarnTech/Qarn/20240105", "QarnTech/log"}) {
        fs::create_directories(target / folder);
        for (const auto& entry : fs::directory_iterator(drive / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".xml")
                continue; // the copy takes no point-of-sale files
            fs::copy_file(entry.path(), target / folder / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    ::sync();
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    const fs::path root = fs::temp_directory_path() / ("bench_owncopy_" + std::to_string(::getpid()));
    fs::create_directories(root / "E");
    qsfgen::GeneratorOptions options;
    options.drive = root / "C";
    const qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
    qsfgen::GeneratorReport report;
    std::string error;
    if (!qsfgen::GenerateArchive(plan, "", 0, report, error)) {
        std::fprintf(stderr, "sample: %s\n", error.c_str());
        return 1;
    }
    const std::string drives = "C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2";
    setenv("QARN_DRIVES", drives.c_str(), 1);
    platform::Volumes::Instance().Reload();

    std::vector<std::string> entries;
    std::array<int, exporting::kCopyCameras> flags{};
    exporting::AddPeriods(entries, flags, {0, 1, 2, 3, 4}, {{2024, 1, 5, 9, 0}, {2024, 1, 5, 11, 0}});

    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "C"))
        if (entry.is_regular_file() && entry.path().extension() != ".xml")
            bytes += entry.file_size();
    std::vector<double> ours, plain, ratios;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(root / "E" / "own");
        fs::remove_all(root / "plain");
        ours.push_back(OwnCopy(entries));
        plain.push_back(PlainCopy(root / "C", root / "plain"));
        ratios.push_back(ours.back() / plain.back());
    }
    std::printf("own-format copy of 5 cameras 09:00-11:00 (%.1f MB, %d runs): ours %.3f s, plain copy %.3f s, "
                "ratio %.2f (median of per-run ratios %.2f)\n",
                double(bytes) / 1048576.0, runs, Median(ours), Median(plain), Median(ours) / Median(plain),
                Median(ratios));
    fs::remove_all(root);
    return 0;
}
