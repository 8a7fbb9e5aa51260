// The backup's two writers against the plain way of doing the same work in
// the same run, on a generated sample day (five cameras, two hours):
//  - copy: the backup worker copying the day's copy list to a folder
//    (temporary name, rename when whole, times kept) against a plain
//    std::filesystem::copy_file loop over the same files;
//  - burn: BurnDiscEx of the same list through the burner library on a
//    "stdio:" pseudo-drive against libisofs' image of the same files read
//    from its stream and written straight to a file.
// Each figure is the median of several runs; the ratio is ours over the plain.
//   bench_backup [--runs N]   (15 runs by default)

#include "Platform/Modules.h"
#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BackupSelection.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/export/BurnEngineDll.h"
#include "tools/qsfgen/ArchiveGenerator.h"

extern "C" {
#include <libavutil/log.h>
}

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qarn;
using Clock = std::chrono::steady_clock;

class SilentPrompter : public platform::Prompter {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        return platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string, unsigned) override
    {
        std::fprintf(stderr, "box: %s\n", text.c_str());
    }
    platform::PasswordEntry AskPassword(int) override { return {}; }
};

class NoPoster : public exporting::IBackupPoster {
public:
    void PostBackupMessage(uint32_t) override {}
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

fs::path Host(const std::string& path)
{
    return platform::Volumes::Instance().ResolvePath(path).value_or(fs::path());
}

double OurCopy(const exporting::CopyList& list, exporting::CBackupBaseclass& base, platform::Prompter& prompter)
{
    NoPoster poster;
    exporting::BackupWorker worker(base, prompter, poster);
    exporting::BackupJob job;
    job.sources = list.sources;
    job.destinations = list.destinations;
    const auto start = Clock::now();
    worker.Start(job);
    worker.Join();
    return Seconds(start);
}

// Writes out everything of the file system that holds `folder`.
void Settle(const fs::path& folder)
{
    std::FILE* file = std::fopen(folder.c_str(), "r");
    if (file) {
        ::syncfs(fileno(file));
        std::fclose(file);
    }
}

double PlainCopy(const exporting::CopyList& list)
{
    const auto start = Clock::now();
    for (size_t i = 0; i < list.sources.size(); ++i) {
        const fs::path to = Host(list.destinations[i]);
        fs::create_directories(to.parent_path());
        fs::copy_file(Host(list.sources[i]), to, fs::copy_options::overwrite_existing);
    }
    // The same flush as the backup's at its end.
    std::FILE* sync = std::fopen(Host(list.destinations.back()).c_str(), "rb");
    if (sync) {
        ::syncfs(fileno(sync));
        std::fclose(sync);
    }
    return Seconds(start);
}

double OurBurn(const exporting::CopyList& list, exporting::CBurnEngineDll& dll)
{
    int32_t engine = 0;
    dll.StartBurnEngine(&engine);
    dll.InitBurnAPI(qarn::burn::kBurnApiId, engine, 0, 0, 0);
    std::vector<uint8_t> entries(list.sources.size() * qarn::burn::kBurnFileEntrySize, 0);
    for (size_t i = 0; i < list.sources.size(); ++i) {
        std::memcpy(entries.data() + i * qarn::burn::kBurnFileEntrySize, list.sources[i].c_str(), list.sources[i].size() + 1);
        std::memcpy(entries.data() + i * qarn::burn::kBurnFileEntrySize + qarn::burn::kBurnDestOffset,
                    list.destinations[i].c_str(), list.destinations[i].size() + 1);
    }
    const auto start = Clock::now();
    const qarn::burn::BurnResult result = dll.BurnDiscEx(engine, entries.data(), static_cast<int32_t>(list.sources.size()));
    const double seconds = Seconds(start);
    if (result != qarn::burn::kBurnSuccess)
        std::fprintf(stderr, "burn failed: 0x%08X\n", result);
    dll.UnInitBurnAPI(engine);
    dll.StopBurnEngine(engine);
    return seconds;
}

double PlainImage(const exporting::CopyList& list, const fs::path& file)
{
    const auto start = Clock::now();
    iso_init();
    IsoImage* image = nullptr;
    iso_image_new("Backup", &image);
    for (size_t i = 0; i < list.sources.size(); ++i) {
        std::string target = list.destinations[i].substr(3);
        std::replace(target.begin(), target.end(), '\\', '/');
        IsoDir* dir = iso_image_get_root(image);
        size_t at = 0;
        for (size_t slash; (slash = target.find('/', at)) != std::string::npos; at = slash + 1) {
            const std::string part = target.substr(at, slash - at);
            IsoNode* node = nullptr;
            if (iso_dir_get_node(dir, part.c_str(), &node) != 1)
                iso_tree_add_new_dir(dir, part.c_str(), reinterpret_cast<IsoDir**>(&node));
            dir = reinterpret_cast<IsoDir*>(node);
        }
        iso_tree_add_new_node(image, dir, target.substr(at).c_str(), Host(list.sources[i]).c_str(), nullptr);
    }
    IsoWriteOpts* opts = nullptr;
    iso_write_opts_new(&opts, 0);
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    ::burn_source* isofsSource = nullptr;
    iso_image_create_burn_source(image, opts, &isofsSource);
    auto* source = reinterpret_cast<::burn::burn_source*>(isofsSource);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::vector<unsigned char> block(2048 * 32);
    for (int got; (got = source->read_xt(source, block.data(), static_cast<int>(block.size()))) > 0;)
        std::fwrite(block.data(), 1, static_cast<size_t>(got), out);
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
    ::burn::burn_source_free(source);
    iso_write_opts_free(opts);
    iso_image_unref(image);
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 15; // a copy takes about 0.15 s: fewer runs leave the shared machine's noise in the median
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    av_log_set_level(AV_LOG_QUIET);
    const fs::path root = fs::temp_directory_path() / ("bench-backup-" + std::to_string(getpid()));
    for (const char* d : {"C", "E", "F"})
        fs::create_directories(root / d);
    const fs::path image = root / "disc.iso";
    setenv("QARN_DRIVES",
           ("C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2;F=" + (root / "F").string() +
            ",5,stdio:" + image.string())
               .c_str(),
           1);
    platform::Volumes::Instance().Reload();

    qsfgen::GeneratorOptions options;
    options.drive = root / "C";
    qsfgen::GeneratorReport report;
    std::string error;
    if (!qsfgen::GenerateArchive(qsfgen::PlanSample(options), "", 4, report, error)) {
        std::fprintf(stderr, "sample: %s\n", error.c_str());
        return 1;
    }
    exporting::BackupSelection selection;
    selection.RefreshCameras(platform::Volumes::Instance(), {2024, 1, 5}, 16, "QarnTech\\Qarn");
    std::vector<int> slots;
    selection.HourLines(selection.ListedCameras(), -1, slots);
    const exporting::CopyList copy =
        selection.BuildCopyList(platform::Volumes::Instance(), selection.ListedCameras(), slots, "E:\\");
    const exporting::CopyList disc =
        selection.BuildCopyList(platform::Volumes::Instance(), selection.ListedCameras(), slots, "F:\\");
    uint64_t bytes = 0;
    for (const std::string& source : copy.sources)
        bytes += fs::file_size(Host(source));

    SilentPrompter prompter;
    exporting::CBurnEngineDll dll;
    platform::AddInstallFolder(NORVAT_BURN_FOLDER);
    dll.Load(platform::Module::Load("NorvatBurnDll.dll"), prompter);
    if (!dll.BindFunctions())
        return 1;
    exporting::CBackupBaseclass base;
    base.m_pBurnDll = &dll;

    // Both copies end with one flush of the destination's file system, so
    // each starts with that file system clean: otherwise whichever comes
    // after the burns' image files pays for writing them out. The order of
    // the two alternates from run to run.
    auto freshDestination = [&] {
        fs::remove_all(root / "E");
        fs::create_directories(root / "E");
        Settle(root);
    };
    std::vector<double> ours, plain, burned, streamed, ratios, burnRatios;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            freshDestination();
            if ((turn + run) % 2 == 0)
                ours.push_back(OurCopy(copy, base, prompter));
            else
                plain.push_back(PlainCopy(copy));
        }
        Settle(root);
        fs::remove(image);
        burned.push_back(OurBurn(disc, dll));
        streamed.push_back(PlainImage(disc, root / "plain.iso"));
        ratios.push_back(ours.back() / plain.back());
        burnRatios.push_back(burned.back() / streamed.back());
    }
    std::printf("day: %zu files, %.1f MB; %d runs\n", copy.sources.size(), bytes / 1e6, runs);
    std::printf("copy to a folder: ours %.4f s, copy_file loop %.4f s, ratio %.2f (median of per-run %.2f)\n",
                Median(ours), Median(plain), Median(ours) / Median(plain), Median(ratios));
    std::printf("burn to a pseudo-drive: ours %.4f s, libisofs stream to a file %.4f s, ratio %.2f (median of per-run "
                "%.2f)\n",
                Median(burned), Median(streamed), Median(burned) / Median(streamed), Median(burnRatios));
    fs::remove_all(root);
    return 0;
}
