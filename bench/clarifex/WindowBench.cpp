// Clarifex's window at work, against the plain work underneath in the same
// run: one seek-bar step in the offscreen main dialog (the seek and the
// redraw of the previews and both views) against DecodingPipeline's
// SeekPreviews alone on the same recording, and a D1 JPEG save (encode and
// whole-file write) against a plain libjpeg-turbo encode of the same pixels.
// Prints the median of each over the repetitions and their ratio:
//   bench_clarifex_window [repetitions]
#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/MainDialog.h"
#include "Clarifex/ui/ProgramParts.h"
#include "Clarifex/ui/SkinDresser.h"
#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "tools/qsfgen/ArchiveGenerator.h"

#include <QApplication>
#include <QDialog>

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace qarn::clarifex;
using Clock = std::chrono::steady_clock;

class QuietPrompter : public ClarifexPrompter {
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return qarn::platform::IDOK; }
    void PostMessageBox(std::string, std::string, unsigned) override {}
    qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
    std::optional<std::string> AskOpenFile(QWidget*, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskSaveFile(QWidget*, const std::string&, const std::string&,
                                           const std::string&) override
    {
        return std::nullopt;
    }
    bool AskPrinter(QWidget*, QPrinter&) override { return false; }
    int RunDialog(QDialog&) override { return QDialog::Rejected; }
};

class QuietMessages : public Messages {
public:
    void PostSkinMessage(const std::string&) override {}
    void PostFixedMessage(const std::string&) override {}
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::filesystem::path MakeArchive(const std::filesystem::path& folder)
{
    qsfgen::GeneratorOptions options;
    options.drive = folder / "D";
    options.cameras = 1;
    options.hours = 1;
    options.minutesPerFile = 2;
    options.width = 704;
    options.height = 576;
    qsfgen::GeneratorReport report;
    std::string error;
    if (!qsfgen::GenerateArchive(qsfgen::PlanSample(options), "bench", 2, report, error)) {
        std::fprintf(stderr, "bench_clarifex_window: %s\n", error.c_str());
        std::exit(1);
    }
    for (const auto& entry : std::filesystem::directory_iterator(options.drive / "QarnTech" / "Qarn" / "20240105"))
        if (entry.path().extension() == ".qsf")
            return entry.path();
    std::exit(1);
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& plain, double bound)
{
    const double a = Median(ours);
    const double b = Median(plain);
    std::printf("%-34s %9.3f ms  plain %9.3f ms  ratio %.3f (at most %.1f)\n", what, a, b, a / b, bound);
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / ("clarifex-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "C");
    const auto recordingHost = MakeArchive(folder);
    const std::string drives = "C=" + (folder / "C").string() + ";D=" + (folder / "D").string();
    ::setenv("QARN_DRIVES", drives.c_str(), 1);
    ::setenv("QARN_HOME", (folder / "home").c_str(), 1);
    qarn::platform::Volumes::Instance().Reload();
    qarn::platform::SetProgramFolder(qarn::platform::ExecutableFolder().parent_path() / "bin");
    const std::string recording = *qarn::platform::Volumes::Instance().ToWindowsPath(recordingHost);

    QApplication application(argc, argv);
    ProgramParts parts;
    QuietPrompter prompter;
    TableSkin skin;
    MainDialog dialog(parts, prompter, skin, {recording, false});
    dialog.show();
    if (!dialog.OpenStartRecording() || !dialog.Recording().IsOpen()) {
        std::fprintf(stderr, "bench_clarifex_window: the recording does not open\n");
        return 1;
    }
    QApplication::processEvents();

    // The same recording through a pipeline of its own, seeking between
    // the same two places the dialog's steps reach.
    QuietMessages messages;
    qarn::platform::Prompter& plainPrompter = prompter;
    DecodingPipeline pipeline(
        PipelineServices{parts.activator, messages, plainPrompter, parts.trace, parts.clock, parts.fixedKey});
    pipeline.Open(recording);
    const std::uint32_t first = dialog.Recording().Position();
    const std::uint32_t second = *pipeline.FrameTime(first, 1);

    std::vector<double> steps, seeks;
    for (int i = 0; i < repetitions; ++i) {
        const ScrollCode code = i % 2 == 0 ? ScrollCode::LineRight : ScrollCode::LineLeft;
        steps.push_back(Milliseconds([&] {
            dialog.Scroll(code);
            dialog.repaint();
        }));
        const std::uint32_t to = i % 2 == 0 ? second : first;
        seeks.push_back(Milliseconds([&] { pipeline.SeekPreviews(to); }));
    }
    Report("seek-bar step (dialog)", steps, seeks, 1.3);

    // The save writes its file whole (temporary file, flush, rename, flush of
    // the folder): on a disk the flushes dominate, so the save is also timed
    // into a memory file system, where what is left is the program's own work.
    const BgrPicture picture = dialog.Recording().Display();
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), &tjDestroy);
    const auto encode = [&] {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(handle.get(), picture.bottomUp.data(), picture.width, picture.width * 3, picture.height, TJPF_BGR,
                    &jpeg, &size, TJSAMP_420, 75, TJFLAG_BOTTOMUP);
        tjFree(jpeg);
    };
    std::filesystem::path memory = "/dev/shm";
    if (!std::filesystem::is_directory(memory))
        memory = folder;
    const std::pair<const char*, std::filesystem::path> targets[] = {
        {"D1 JPEG save (disk)", folder / "save.jpg"},
        {"D1 JPEG save (memory file system)", memory / ("clarifex-bench-" + std::to_string(::getpid()) + ".jpg")}};
    for (const auto& [what, target] : targets) {
        std::vector<double> saves, encodes;
        for (int i = 0; i < repetitions; ++i) {
            saves.push_back(Milliseconds([&] { SaveJpeg(target.string(), picture); }));
            encodes.push_back(Milliseconds(encode));
        }
        Report(what, saves, encodes, 1.5);
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    }
    pipeline.Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
