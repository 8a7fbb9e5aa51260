// The export of a whole D1 recording as a partial recording (the engine's
// header walk, index, packet copy, staging on another drive and the move
// into the target's day folder) against a plain copy of the recording's
// bytes to the same target drive, and against that copy made durable (the
// export makes its file durable before it takes its name). Prints the
// medians and their ratios. The target E: lies beside the staging drive C:
// on one file system, or in `--target <folder>` (another file system, e.g.
// /dev/shm, where the move is a copy).
//
//   bench_export_clip [--seconds 600] [--fps 25] [--runs 5] [--target <folder>]

#include "Platform/Volumes.h"
#include "Viewer/export/PartialSave.h"

#include "ExportBenchKit.h"
#include "TestEnvironment.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;
using namespace qarn::exporting;
using exportbench::BenchPage;
using exportbench::Median;
using exportbench::WriteD1Recording;

int main(int argc, char** argv)
{
    int seconds = 600, fps = 25, runs = 5;
    fs::path target;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--target") {
            target = fs::path(argv[i + 1]) / "bench_export_clip_E";
            continue;
        }
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (name == "--seconds")
            seconds = value;
        else if (name == "--fps")
            fps = value;
        else if (name == "--runs")
            runs = value;
    }
    qarn::test::IsolateProcess("bench_export_clip");
    const fs::path root = qarn::test::MakeTempFolder("drives");
    const fs::path e = target.empty() ? root / "E" : target;
    const std::string drives = "C=" + (root / "C").string() + ";E=" + e.string() + ",2";
    fs::create_directories(root / "C");
    fs::create_directories(e);
    setenv("QARN_DRIVES", drives.c_str(), 1);
    qarn::platform::Volumes::Instance().Reload();

    const std::vector<RecordingFile> files = WriteD1Recording(root / "C", fps, seconds, "bench_export_clip");
    if (files.empty())
        return 1;
    const fs::path source = *qarn::platform::Volumes::Instance().ResolvePath(files[0].path);
    std::vector<double> exportTimes, copyTimes, durableTimes;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(e);
        fs::create_directories(e);
        BenchPage page;
        CPartialSave save;
        save.Attach(&page, 1);
        auto t0 = std::chrono::steady_clock::now();
        const ExportResult r = save.ExportClip(files, "E:\\QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'", files[0].start,
                                               files[0].end + 1000, ExportKind::PartialRecording, 0);
        exportTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (r != 0 && r != kDataEnded) {
            std::fprintf(stderr, "bench_export_clip: export result 0x%08X\n", r);
            return 1;
        }
        t0 = std::chrono::steady_clock::now();
        fs::copy_file(source, e / "plain.qsf", fs::copy_options::overwrite_existing);
        copyTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // The same copy made durable, as the export makes its file.
        t0 = std::chrono::steady_clock::now();
        fs::copy_file(source, e / "durable.qsf", fs::copy_options::overwrite_existing);
        if (const int fd = ::open((e / "durable.qsf").c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        durableTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double ex = Median(exportTimes), c = Median(copyTimes), d = Median(durableTimes);
    std::printf("recording %s: %.1f MB, %d s at %d fps, %d runs\n", source.filename().c_str(),
                double(fs::file_size(source)) / 1e6, seconds, fps, runs);
    std::printf("export (staging and move) median %.3f s, plain copy median %.3f s, ratio %.2f\n", ex, c, ex / c);
    std::printf("plain copy with fsync median %.3f s, ratio %.2f\n", d, ex / d);
    if (!target.empty())
        fs::remove_all(target);
    return 0;
}
