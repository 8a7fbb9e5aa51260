// enhance: the post-processing program's core from the command line. Opens a
// recording at a time (or takes a picture), writes the seven previews, then
// each filter of the enhancement engine on the chosen picture, the
// deinterlaced picture and the digital zoom, as PNG files named by the
// filters' skin keys.
//
//   enhance (<recording> --time hh:mm:ss[.mmm] | --picture <png>) --out <folder>
//           [--password P] [--zoom N]
//
// --help gives every option's range. Status 0 when every file was written,
// 1 when no picture could be taken or a file not read or written, 2 on a
// bad command line (with the reason).
#include "tools/enhance/PictureFiles.h"

#include "Clarifex/core/DecodingPipeline.h"
#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/core/Messages.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Clarifex/ui/core/DialogRules.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Prompter.h"
#include "Platform/Text.h"
#include "Platform/Volumes.h"
#include "Viewer/display/DigitalZoom.h"
#include "Viewer/lang/Language.h"
#include "Viewer/skin/model/SkinManager.h"
#include "NorvatLog/NorvatLog.h"
#include "Viewer/playback/QsfFixedKeyStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qarn::clarifex;

struct Options {
    std::string recording;
    // Optional, because 0 is a valid time (midnight) and could not stand for a missing --time.
    std::optional<std::uint32_t> time;
    std::string picture;
    std::string out;
    std::string password;
    int zoom = 0;
};

std::optional<std::uint32_t> ParseTime(const std::string& text)
{
    unsigned h = 0, m = 0, s = 0, ms = 0;
    char dot = 0;
    // The count tells how far the text matched: 3 for hh:mm:ss, 5 with a dot and milliseconds. The
    // separator is read as any character and checked afterwards.
    const int fields = std::sscanf(text.c_str(), "%u:%u:%u%c%u", &h, &m, &s, &dot, &ms);
    if (fields < 3 || (fields >= 4 && dot != '.') || h > 23 || m > 59 || s > 59 || ms > 999)
        return std::nullopt;
    // 01:02:03.250 gives 3600000 + 120000 + 3000 + 250 = 3723250. The largest time, 86399999, fits
    // easily in 32 bits.
    return h * 3600000u + m * 60000u + s * 1000u + ms;
}

std::string ClockText(std::uint32_t ms)
{
    // The reverse of ParseTime: 3723250 has 1 whole hour, 62 whole minutes of which 2 remain after
    // the hour, 3 seconds and 250 ms, so it prints 01:02:03.250.
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u,
                  ms % 1000u);
    return text;
}

// A picture further before the asked time than this is said to be another.
constexpr std::uint32_t kNearPictureMs = 2000;

const char kUsage[] =
    "usage: enhance (<recording> --time hh:mm:ss[.mmm] | --picture <png>) --out <folder>\n"
    "               [--password P] [--zoom N]\n"
    "  <recording>        a recording file (.qsf) on a mapped drive (drives.ini or QARN_DRIVES)\n"
    "  --time T           00:00:00 to 23:59:59.999, within the recording; the last picture\n"
    "                     at or before it is taken\n"
    "  --picture <png>    a PNG of even width and height, instead of a recording\n"
    "  --out <folder>     where the PNG files go (made when missing)\n"
    "  --password P       the password of a protected recording\n"
    "  --zoom N           steps of the digital zoom, 0 (default) to 48; at most 24 for\n"
    "                     pictures 320 wide and 36 for pictures 240 or 288 high\n"
    "Status: 0 written, 1 no picture or a file that cannot be read or written,\n"
    "2 bad command line.\n";

// The bound for the command line alone, before a picture is known; ZoomFits applies the limit of
// the actual picture later. The usage text repeats this number and must change with it.
constexpr int kMostZoomSteps = 48;

// After help or an error the options may be only partly filled, so main looks at help first, then
// at error, and only then uses them.
struct ParsedOptions {
    Options options;
    bool help = false;
    std::string error; // what is wrong with the command line
};

ParsedOptions ParseOptions(int argc, char** argv)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        // Checked once here, so the branches below can take argv[++i] without a test of their own.
        // The value is taken as it stands, even when it begins with a dash.
        const bool takesValue =
            arg == "--time" || arg == "--picture" || arg == "--out" || arg == "--password" || arg == "--zoom";
        if (takesValue && i + 1 >= argc) {
            parsed.error = arg + " needs a value";
            return parsed;
        }
        if (arg == "--time") {
            options.time = ParseTime(argv[++i]);
            if (!options.time) {
                parsed.error = "--time takes hh:mm:ss[.mmm] from 00:00:00 to 23:59:59.999";
                return parsed;
            }
        } else if (arg == "--picture") {
            options.picture = argv[++i];
        } else if (arg == "--out") {
            options.out = argv[++i];
        } else if (arg == "--password") {
            options.password = argv[++i];
        } else if (arg == "--zoom") {
            const std::string value = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long steps = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "12x" leaves end at the x. An
            // empty value leaves end at the terminator and needs its own test, and errno reports a
            // number too large for a long.
            if (value.empty() || *end != '\0' || errno != 0 || steps < 0 || steps > kMostZoomSteps) {
                parsed.error = "--zoom takes 0 to " + std::to_string(kMostZoomSteps);
                return parsed;
            }
            options.zoom = int(steps);
        } else if (arg.rfind("-", 0) == 0) {
            // Every other argument with a leading dash ends here, so a recording whose name starts
            // with one has to be given with a folder, as in ./-name.qsf.
            parsed.error = "unknown option " + arg;
            return parsed;
        } else if (options.recording.empty()) {
            options.recording = arg;
        } else {
            parsed.error = "one recording only: " + arg;
            return parsed;
        }
    }
    // A lone --time counts as asking for a recording too. That way --time without a file gets its
    // own message, and --time together with --picture is refused.
    const bool fromRecording = !options.recording.empty() || options.time;
    const bool fromPicture = !options.picture.empty();
    if (fromRecording && fromPicture)
        parsed.error = "give a recording with --time, or --picture, not both";
    else if (!fromRecording && !fromPicture)
        parsed.error = "give a recording with --time, or --picture";
    else if (fromRecording && options.recording.empty())
        parsed.error = "--time needs a recording";
    else if (fromRecording && !options.time)
        parsed.error = "a recording needs --time";
    else if (options.out.empty())
        parsed.error = "--out is needed";
    return parsed;
}

// ZoomFits and Enhance both start from this state; the number of steps tested by the one holds for
// the other only while they share it.
qarn::display::DigitalZoom UnzoomedPicture(int width, int height)
{
    qarn::display::DigitalZoom zoom;
    qarn::display::ResetDigitalZoom(
        zoom, width, height,
        qarn::display::DigitalZoomMaxLevel(qarn::display::ZoomLimitRule::DecoderInitialised, width, height));
    return zoom;
}

// The zoom's steps stop earlier on some picture sizes (its deepest level,
// its narrowest window), as in the program: more steps than the picture
// allows are refused, not cut short in silence.
bool ZoomFits(const Options& options, int width, int height)
{
    qarn::display::DigitalZoom zoom = UnzoomedPicture(width, height);
    // Tries the steps on a throwaway zoom until one is refused. The centre and the sizes must be
    // the same as in Enhance, which takes its steps without looking at their results.
    int most = 0;
    while (qarn::display::DigitalZoomStep(zoom, true, width / 2, height / 2, width, height, width, height))
        ++most;
    if (options.zoom <= most)
        return true;
    std::fprintf(stderr, "enhance: --zoom takes 0 to %d for a %d x %d picture\n", most, width, height);
    return false;
}

// The texts of the main dialog in the skin file of the program's language,
// as the program shows them; a key the file lacks (or a missing file) is
// printed as the key.
class SkinTexts {
public:
    // Every failure here just leaves the list empty, and Text then returns the keys themselves.
    SkinTexts()
    {
        const SkinLanguage language = SkinLanguageOf(qarn::lang::LcidOfLocale(qarn::lang::ProcessLocaleName()));
        const std::string windowsPath = SkinFilePath(qarn::platform::ProgramWindowsFolder() + "\\", language);
        const auto host = qarn::platform::Volumes::Instance().ResolvePath(windowsPath);
        CSkinManager skin;
        std::string error;
        // The order matters: an unresolved path ends the test before *host is used, and the
        // elements are asked for only after a successful load.
        if (!host || !skin.Load(error, *host, "Clarifex", -1, -1, -1) || skin.GetElements("TextOut") == 0)
            return;
        for (const SkinTextOutRecord& text : skin.Records().texts)
            m_texts.emplace_back(text.name, text.defaultContent);
    }

    std::string Text(const std::string& key) const
    {
        // Compares without regard to case; when the skin holds a name twice, the first one wins.
        for (const auto& [name, text] : m_texts)
            if (qarn::platform::text::EqualsNoCase(name, key))
                return text;
        return key;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_texts;
};

// Prints the core's messages to standard error and counts them. FromRecording reads the count
// after a failed open and adds a reason of its own only when nothing was said.
class PrintedMessages : public Messages {
public:
    void PostSkinMessage(const std::string& key) override
    {
        std::fprintf(stderr, "enhance: %s\n", m_texts.Text(key).c_str());
        ++m_said;
    }
    void PostFixedMessage(const std::string& text) override
    {
        std::fprintf(stderr, "enhance: %s\n", text.c_str());
        ++m_said;
    }
    int Said() const { return m_said; }

private:
    // The skin is loaded when this object is made, so creating a PrintedMessages reads a file.
    SkinTexts m_texts;
    int m_said = 0;
};

// Why a file could not be read, for the failures the core passes over in
// silence (the program just shows no recording).
std::string Unreadable(const std::filesystem::path& host)
{
    // With an error code the query does not throw; a status that could not be had counts as not
    // existing and gives the first message. An empty result means a regular file, which has not
    // been opened yet.
    std::error_code error;
    const auto status = std::filesystem::status(host, error);
    if (!std::filesystem::exists(status))
        return "there is no file " + host.string();
    if (std::filesystem::is_directory(status))
        return host.string() + " is a folder, not a file";
    if (!std::filesystem::is_regular_file(status))
        return host.string() + " is not a regular file";
    return {};
}

// The core's diagnostic lines: to the trace monitor when one listens, as
// the program sends them, else to the log instead of the tool's messages.
class LogTraceOutput : public TraceOutput {
public:
    bool MonitorPresent() override { return m_common.MonitorPresent(); }
    void ToMonitor(std::string_view line) override { m_common.ToMonitor(line); }
    void ToDebugger(std::string_view line) override
    {
        // The line is a string_view and need not end with a zero byte, so its length is passed as
        // the precision.
        NorvatLog_MessageA(nullptr, NORVATLOG_DEBUG, "enhance", "Trace", __LINE__, "%.*s", static_cast<int>(line.size()),
                           line.data());
    }

private:
    CommonTraceOutput m_common;
};

// Answers the core's questions without a user: message boxes return at once, and each request for
// a password gets the one from the command line. Without a password the entry's first field is
// false, and the caller can then tell the user to give --password.
class PasswordPrompter : public qarn::platform::Prompter {
public:
    explicit PasswordPrompter(std::string password) : m_password(std::move(password)) {}
    int MessageBox(const std::string&, const std::string&, unsigned) override { return qarn::platform::IDOK; }
    void PostMessageBox(std::string, std::string, unsigned) override {}
    qarn::platform::PasswordEntry AskPassword(int) override { return {!m_password.empty(), m_password, {}}; }

private:
    std::string m_password;
};

// Both pictures must have the same size, because the deinterlacer receives a single width and
// height for the two.
struct Chosen {
    BgrPicture picture;
    BgrPicture next; // the picture after it, or itself
};

std::string Output(const Options& options, const std::string& name)
{
    return (std::filesystem::path(options.out) / (name + ".png")).string();
}

// Writes the picture; says so when it cannot.
bool Save(const BgrPicture& picture, const std::string& path)
{
    if (SavePng(picture, path))
        return true;
    std::fprintf(stderr, "enhance: cannot write %s\n", path.c_str());
    return false;
}

BgrPicture SlotPicture(const PictureSlot& slot, int width, int height)
{
    // The slots hold bottom-up rows, so the picture is marked that way, and TopDown or SavePng
    // turns it when needed.
    return {width, height, true, slot.rgb};
}

// Decodes the seven previews from the time and writes them; empty on failure.
std::optional<Chosen> FromRecording(const Options& options, int& status)
{
    // Made absolute first, because the drive lookup below needs the file's full place and a
    // recording may be given relative to the current folder.
    const auto host = std::filesystem::absolute(options.recording);
    if (const std::string missing = Unreadable(host); !missing.empty()) {
        std::fprintf(stderr, "enhance: %s\n", missing.c_str());
        return std::nullopt;
    }
    const auto windowsPath = qarn::platform::Volumes::Instance().ToWindowsPath(host);
    if (!windowsPath) {
        std::fprintf(stderr, "enhance: %s lies on no drive (see QARN_DRIVES)\n", host.c_str());
        return std::nullopt;
    }
    // These objects are declared before the pipeline that is given them, so they are destroyed
    // after it. Keep that order when adding a service.
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    PrintedMessages messages;
    PasswordPrompter prompter(options.password);
    LogTraceOutput traceOutput;
    DebugMonitorTrace trace(traceOutput);
    QsfFixedKeyStream fixedKey(std::nullopt);
    DecodingPipeline pipeline(
        PipelineServices{activator, messages, prompter, trace, qarn::platform::SystemClock(), fixedKey});
    if (!pipeline.Open(*windowsPath)) {
        // A missing password is told apart first. The guess about a damaged file is printed only
        // if the core gave no message, and the last line names the file in either case.
        if (pipeline.PasswordCancelled())
            std::fprintf(stderr, "enhance: the recording is protected: give its --password\n");
        else if (messages.Said() == 0)
            std::fprintf(stderr, "enhance: the recording's header or first pictures cannot be read: the file is cut "
                                 "short or damaged\n");
        std::fprintf(stderr, "enhance: cannot open %s\n", windowsPath->c_str());
        return std::nullopt;
    }
    if (!pipeline.HasDecoder()) {
        std::fprintf(stderr, "enhance: no decoder for this recording\n");
        return std::nullopt;
    }
    // A time the recording cannot give is refused, not clamped to its ends.
    if (*options.time < pipeline.FirstTime() || *options.time > pipeline.LastTime()) {
        std::fprintf(stderr, "enhance: %s lies outside the recording, which runs from %s to %s\n",
                     ClockText(*options.time).c_str(), ClockText(pipeline.FirstTime()).c_str(),
                     ClockText(pipeline.LastTime()).c_str());
        return std::nullopt;
    }
    pipeline.SeekPreviews(*options.time);
    const PictureSlot& first = pipeline.Preview(0);
    // Slot 0 carries the picture asked for; when it is out of play its time means nothing, and the
    // message falls back to the time asked for.
    if (!first.inPlay || !first.filled) {
        std::fprintf(stderr, "enhance: no picture of the recording could be decoded at %s\n",
                     ClockText(first.inPlay ? first.wanted : *options.time).c_str());
        return std::nullopt;
    }
    // The picture taken is the last one at or before the time; a gap in the
    // recording (a damaged or cut part) makes it an earlier one.
    std::printf("picture %s\n", ClockText(first.wanted).c_str());
    // The first comparison keeps the unsigned subtraction from wrapping. Asked for 10:00:05.000
    // with a picture at 10:00:01.500, the gap of 3500 ms exceeds 2000 and is reported; a gap of
    // exactly 2000 is not. This is only a notice, and the work goes on.
    if (*options.time > first.wanted && *options.time - first.wanted > kNearPictureMs)
        std::fprintf(stderr, "enhance: the recording has no picture near %s; the last before it is at %s\n",
                     ClockText(*options.time).c_str(), ClockText(first.wanted).c_str());
    const int w = pipeline.Width();
    const int h = pipeline.Height();
    // Tested before the first preview is saved, so a refused zoom leaves no pictures behind.
    if (!ZoomFits(options, w, h)) {
        // Too many zoom steps are a fault of the command line. The other failures in this function
        // leave the status at the 1 that main set.
        status = 2;
        return std::nullopt;
    }
    // Stops at the first file that cannot be written; previews already saved stay in the folder.
    for (int i = 0; i < DecodingPipeline::kPreviewSlots; ++i)
        if (!Save(SlotPicture(pipeline.Preview(i), w, h), Output(options, "preview" + std::to_string(i))))
            return std::nullopt;
    // The picture is its own successor until the second slot turns out to be in play, as at the
    // end of a recording it may not be.
    Chosen chosen{SlotPicture(pipeline.Preview(0), w, h), SlotPicture(pipeline.Preview(0), w, h)};
    if (pipeline.Preview(1).inPlay)
        chosen.next = SlotPicture(pipeline.Preview(1), w, h);
    return chosen;
}

// Pairs an engine method with its key, which serves as the name of the PNG file and in the message
// when the filter reports no change.
struct Operation {
    const char* key;
    int (CEnhanceEngine::*run)();
};

// The keys are the skin's spellings and need not match the method names; changing one renames an
// output file.
constexpr Operation kOperations[] = {
    {"Median", &CEnhanceEngine::Median},
    {"SmoothConvolution", &CEnhanceEngine::SmoothConvolution},
    {"Sharpenconv", &CEnhanceEngine::SharpenConvolution},
    {"Gaussian", &CEnhanceEngine::Gaussian},
    {"Gray", &CEnhanceEngine::Gray},
    {"STAdaptiveDenoise", &CEnhanceEngine::STAdaptiveDenoise},
    {"Sharpen", &CEnhanceEngine::Sharpen},
};

BgrPicture AutoContrasted(const BgrPicture& picture)
{
    BgrPicture out = picture;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // The engine wants one plane per colour, while the picture holds them interleaved. Plane 0 is
    // blue, 1 green and 2 red, so the green of pixel 2 comes from byte 3 * 2 + 1 = 7.
    std::vector<std::uint8_t> planes[3];
    for (int c = 0; c < 3; ++c) {
        planes[c].resize(count);
        for (std::size_t i = 0; i < count; ++i)
            planes[c][i] = picture.bytes[3 * i + static_cast<std::size_t>(c)];
    }
    // The planes are changed in place and woven back together below. Height comes before width in
    // this call.
    CEnhanceEngine::AutoContrast(planes[0].data(), planes[1].data(), planes[2].data(), picture.height, picture.width);
    for (int c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < count; ++i)
            out.bytes[3 * i + static_cast<std::size_t>(c)] = planes[c][i];
    return out;
}

// Writes every remaining picture and counts the failures instead of stopping, so one file that
// cannot be written does not cost the others. The result is the program's exit status.
int Enhance(const Options& options, const Chosen& chosen)
{
    IplLibrary library;
    // Only a warning: the run continues, and the outputs are still written.
    if (!library.Load())
        std::fprintf(stderr, "enhance: the image library is missing; its filters change nothing\n");
    CEnhanceEngine engine(library);
    // The engine is given top-down rows, and its results are therefore labelled as not bottom-up.
    const BgrPicture picture = TopDown(chosen.picture);
    const int w = picture.width;
    const int h = picture.height;
    // The filter settings the program reads: the option sheet's values in
    // the registry, their defaults where none were saved.
    engine.Create(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), nullptr, nullptr, nullptr);
    int failures = 0;
    for (const Operation& op : kOperations) {
        // Loaded afresh for each filter, so that every output shows one filter on the original
        // picture and not the sum of those before it.
        engine.LoadPicture(picture.bytes.data());
        if (!(engine.*op.run)())
            std::fprintf(stderr, "enhance: %s changed nothing\n", op.key);
        const std::uint8_t* result = engine.GetResult();
        // Starts as the unfiltered picture, which is what gets written when the engine has no
        // result. Its size also sets how many bytes are taken from the result: width * height * 3.
        BgrPicture out{w, h, false, picture.bytes};
        if (result)
            out.bytes.assign(result, result + out.bytes.size());
        failures += Save(out, Output(options, op.key)) ? 0 : 1;
    }
    failures += Save(AutoContrasted(picture), Output(options, "AutoContrastEnhance")) ? 0 : 1;
    const BgrPicture next = TopDown(chosen.next);
    const std::uint8_t* deinterlaced = engine.DeinterlaceFrame(picture.bytes.data(), next.bytes.data(), w, h);
    // The result is copied out here, before the engine is destroyed.
    BgrPicture out{w, h, false, std::vector<std::uint8_t>(deinterlaced, deinterlaced + picture.bytes.size())};
    failures += Save(out, Output(options, "Edgesensitivedeinterlace")) ? 0 : 1;
    engine.Destroy();

    qarn::display::DigitalZoom zoom = UnzoomedPicture(w, h);
    // The results of the steps are not looked at, because ZoomFits has already accepted this
    // number of steps for this size.
    for (int i = 0; i < options.zoom; ++i)
        qarn::display::DigitalZoomStep(zoom, true, w / 2, h / 2, w, h, w, h);
    // The zoom reads and writes bottom-up rows, unlike the filters above. The output carries that
    // mark, so SavePng turns it over.
    const BgrPicture bottomUp = BottomUp(chosen.picture);
    BgrPicture zoomed{w, h, true, std::vector<std::uint8_t>(bottomUp.bytes.size())};
    std::vector<std::uint8_t> temp(bottomUp.bytes.size());
    qarn::display::RenderZoomed(zoom, w, h, bottomUp.bytes.data(), zoomed.bytes.data(), temp.data());
    failures += Save(zoomed, Output(options, "Zoom")) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const ParsedOptions parsed = ParseOptions(argc, argv);
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "enhance: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    const Options* options = &parsed.options;
    std::error_code error;
    std::filesystem::create_directories(options->out, error);
    // The folder itself decides, not the error code: one that already existed is fine, and a plain
    // file of that name is refused.
    if (!std::filesystem::is_directory(options->out)) {
        std::fprintf(stderr, "enhance: cannot make the folder %s%s%s\n", options->out.c_str(), error ? ": " : "",
                     error ? error.message().c_str() : "");
        return 1;
    }
    std::optional<Chosen> chosen;
    int status = 1; // when no picture was chosen
    if (!options->picture.empty()) {
        const std::string missing = Unreadable(options->picture);
        if (!missing.empty()) {
            std::fprintf(stderr, "enhance: %s\n", missing.c_str());
            return 1;
        }
        const BgrPicture picture = LoadPng(options->picture);
        // LoadPng reports a file it cannot decode as a picture of width 0.
        if (picture.width == 0) {
            std::fprintf(stderr, "enhance: %s is no picture\n", options->picture.c_str());
            return 1;
        }
        // The decoders deliver even sizes, and the deinterlacer and the zoom
        // work in pairs of rows and columns: an odd size is refused, not cut.
        if (picture.width % 2 != 0 || picture.height % 2 != 0) {
            std::fprintf(stderr, "enhance: %s is %d x %d: give a picture of even width and height\n",
                         options->picture.c_str(), picture.width, picture.height);
            return 1;
        }
        if (!ZoomFits(*options, picture.width, picture.height))
            return 2;
        // A single picture has no successor, so the deinterlacer receives the same picture twice.
        chosen = Chosen{picture, picture};
    } else {
        chosen = FromRecording(*options, status);
    }
    // The status counts only when no picture was chosen; otherwise Enhance decides between 0 and
    // 1.
    return chosen ? Enhance(*options, *chosen) : status;
}
