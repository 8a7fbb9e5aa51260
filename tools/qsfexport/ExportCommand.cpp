/*
 * Turns name and value pairs into Options and runs one export from them without a page.
 * ParseCommandLine checks the options that the chosen kind needs, and RunExport relies on that: it
 * reads the last character of the target folder and, for clips, the end time without testing them
 * again. RunExport catalogues the one drive, loads the day, takes the camera's files and gives
 * them to CPartialSave, whose questions reach the CommandPrompter through CommandPage. The result
 * code and the written paths then go to the output stream.
 */
#include "tools/qsfexport/ExportCommand.h"
#include "tools/qsfexport/CommandPrompter.h"

#include "Platform/Prompter.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Viewer/export/PartialSave.h"
#include "Viewer/export/StillExporter.h"
#include "Viewer/playback/archive/FileManager.h"

#include <cstdio>
#include <cstdlib>

namespace qsfexport {

using namespace qarn::exporting;

const char* const kUsage =
    "qsfexport: exports a span of one camera's recordings headless, as the viewer's\n"
    "save pages do: a partial recording (.QSF), the bare video stream (.MPG) or still\n"
    "pictures (.bmp, .jpg), moved into <out>\\QarnTech\\<day>-<month>-<year>\\.\n"
    "usage: qsfexport --drive L --date YYYYMMDD --camera N --from hh:mm:ss[.mmm]\n"
    "                 (--to hh:mm:ss[.mmm] | --count N) --kind qsf|mpg|bmp|jpg\n"
    "                 --out <Windows folder> [--password P]\n"
    "  --camera counts from 1; --count is the number of still pictures.\n"
    "Prints the result as 0x%08X, then each file written. Drives come from\n"
    "QARN_DRIVES or $QARN_HOME/drives.ini.\n";

namespace {

// Takes digits only, so signs and spaces are refused. At most nine of them are allowed because
// 999999999 still fits an int, which keeps atoi from overflowing before the range is checked.
std::optional<int> Number(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<SlotTime> ParseTime(const std::string& text)
{
    int h = 0, m = 0, s = 0, ms = 0;
    char tail = 0;
    // Three fields mean no milliseconds were given and ms stays 0; four mean they were, as in
    // 08:05:09.250. A character after the milliseconds fills tail, makes the count five and is
    // refused. A two-character field can hold a minus sign, hence the tests for negative values.
    const int n = std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%c", &h, &m, &s, &ms, &tail);
    if ((n != 3 && n != 4) || h > 23 || m > 59 || s > 59 || ms < 0 || h < 0 || m < 0 || s < 0)
        return std::nullopt;
    SlotTime value = 0;
    ComposeTimeMs(h, m, s, ms, 0, value);
    return value;
}

class CommandPage : public IExportPage {
public:
    // Keeps a reference only, so the prompter has to outlive the page.
    explicit CommandPage(CommandPrompter& prompter) : m_prompter(prompter) {}
    qarn::platform::Prompter& Prompter() override { return m_prompter; }
    void SetProgress(int) override {}

private:
    CommandPrompter& m_prompter;
};

} // namespace

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string* error)
{
    Options o;
    bool haveDate = false, haveFrom = false, haveKind = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Every option here takes a value, so a name in last place is an error. The test must come
        // before the index moves on to the value. The caller's error pointer is written without a
        // null check.
        if (i + 1 >= args.size()) {
            *error = "missing value of " + name;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        // Each branch tests the name and its value together. A known option with a bad value
        // therefore falls through to the last branch and is reported like an unknown one. The cast
        // is needed because isalpha is undefined for negative char values.
        if (name == "--drive" && value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]))) {
            o.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        } else if (name == "--date" && value.size() == 8 && Number(value, 19700101, 21001231)) {
            // The eight digits are cut by position: 20240315 gives year 2024, month 3 and day 15.
            // The range test on the whole number lets 20241301 through; month 13 then leaves
            // haveDate false, and the line ends as "missing options".
            o.year = std::atoi(value.substr(0, 4).c_str());
            o.month = std::atoi(value.substr(4, 2).c_str());
            o.day = std::atoi(value.substr(6, 2).c_str());
            haveDate = o.month >= 1 && o.month <= 12 && o.day >= 1 && o.day <= 31;
        } else if (name == "--camera" && Number(value, 1, 32)) {
            o.camera = *Number(value, 1, 32);
        } else if (name == "--from" && ParseTime(value)) {
            o.from = *ParseTime(value);
            haveFrom = true;
        } else if (name == "--to" && ParseTime(value)) {
            o.to = ParseTime(value);
        } else if (name == "--count" && Number(value, 1, 0xFFFF)) {
            o.count = *Number(value, 1, 0xFFFF);
        } else if (name == "--kind" && (value == "qsf" || value == "mpg" || value == "bmp" || value == "jpg")) {
            o.kind = value == "qsf"   ? ExportKind::PartialRecording
                     : value == "mpg" ? ExportKind::MpegStream
                     : value == "bmp" ? ExportKind::BmpStills
                                      : ExportKind::JpegStills;
            haveKind = true;
        } else if (name == "--out" && !value.empty()) {
            o.out = value;
        } else if (name == "--password") {
            o.password = value;
        } else {
            *error = "bad option or value: " + name + " " + value;
            return std::nullopt;
        }
    }
    // Stills need a count and clips need an end time. The flags are needed because the defaults of
    // from and kind are usable values themselves, so they can't show whether the option was given.
    const bool stills = o.kind == ExportKind::BmpStills || o.kind == ExportKind::JpegStills;
    if (!o.drive || !haveDate || !o.camera || !haveFrom || !haveKind || o.out.empty()
        || (stills ? o.count == 0 : !o.to)) {
        *error = "missing options";
        return std::nullopt;
    }
    return o;
}

int RunExport(const Options& options, std::ostream& out, std::ostream& messages)
{
    qarn::playback::clsFileManager files;
    // The channel count and the drive restriction are set before the roots are catalogued, and the
    // day is loaded from that catalogue. Drive D is given as "D:".
    files.SetChannelCount(32);
    files.restrictDrives = 1;
    files.driveList = std::string(1, options.drive) + ":";
    files.CatalogueAllRoots();
    files.LoadDay(options.year, options.month, options.day, 0);
    std::vector<RecordingFile> list;
    // Cameras count from 1 and channels from 0, so camera 1 reads channelFiles[0]. If the day did
    // not load or has too few channels, the list stays empty; the export is still called and its
    // result is what gets reported.
    if (const auto loaded = files.Files(); loaded && options.camera - 1 < int(loaded->channelFiles.size()))
        for (const auto& f : loaded->channelFiles[options.camera - 1])
            list.push_back({f.path, f.start, f.end});

    // The prompter, the page and the still exporter are declared before the save object that is
    // given pointers to them, so they are destroyed after it.
    CommandPrompter prompter(options.password, messages);
    CommandPage page(prompter);
    // Stills through the image-save object registered beside the program;
    // their band stays white without the widgets' drawer.
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    StillExporter stillExporter(activator, [](std::string_view) { return std::filesystem::path(); }, nullptr);
    CPartialSave save;
    save.Attach(&page, 1);
    save.SetStillExporter(&stillExporter);
    std::string target = options.out;
    if (target.back() != '\\')
        target += '\\';
    target += "QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";
    const bool stills = options.kind == ExportKind::BmpStills || options.kind == ExportKind::JpegStills;
    const ExportResult result = stills
        ? save.ExportStills(list, target, options.from, options.count, options.kind, 0)
        : save.ExportClip(list, target, options.from, *options.to, options.kind, 0);
    save.Close();
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", result);
    out << text << '\n';
    for (const std::string& path : save.WrittenFiles())
        out << path << '\n';
    const ExportResult failures = kNoRecording | kDiskFull | kNoPassword | kMoveCancelled | kNoTarget | kAbandoned;
    // The exit code is 1 only when the result is at least 0x10000 and has one of the listed
    // failure bits within bits 16 to 27. Other results exit with 0, so the printed code tells more
    // than the exit code.
    return result >= 0x10000 && (result & failures & 0x0FFF0000) ? 1 : 0;
}

} // namespace qsfexport
