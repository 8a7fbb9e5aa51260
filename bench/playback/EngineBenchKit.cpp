/*
 * Prepares and measures the engine benches' runs. A bench parses its arguments, writes one source
 * recording per coding, copies it into the day folder once per channel, then plays that folder
 * while a FrameRecorder keeps the bytes each channel pulled. The recorder is filled during the
 * play and read after it, so that a plain decoder can be timed on the same frames.
 */
#include "bench/playback/EngineBenchKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

namespace qarn::bench {

namespace fs = std::filesystem;

const std::vector<Coding>& BenchCodings()
{
    // The name serves both as the word matched by --codings and as the folder name in WriteSource.
    static const std::vector<Coding> codings{{"H264", qsfgen::VideoCoding::H264, AV_CODEC_ID_H264},
        {"MPEG4", qsfgen::VideoCoding::Mpeg4, AV_CODEC_ID_MPEG4}};
    return codings;
}

BenchArgs ParseBenchArgs(int argc, char** argv)
{
    BenchArgs args;
    // Arguments are taken as name and value pairs: an unknown name is skipped with its value, and
    // a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--span") {
            args.span = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--runs") {
            // At least one run, since Median needs a value to pick; text that is no number counts
            // as 0 and becomes 1.
            args.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--channels") {
            args.channels.clear();
            std::istringstream list(argv[i + 1]);
            // "4,99,x" gives 4, 32 and 1.
            for (std::string item; std::getline(list, item, ',');)
                args.channels.push_back(std::clamp(std::atoi(item.c_str()), 1, 32));
        } else if (name == "--codings") {
            args.codings.clear();
            std::istringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');)
                for (const Coding& coding : BenchCodings())
                    if (item == coding.name)
                        args.codings.push_back(coding);
        }
    }
    return args;
}

double ProcessCpuSeconds()
{
    // The clock adds up the CPU time of all the process's threads, so callers take the difference
    // of two readings around the work.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

fs::path WriteSource(const Coding& coding, int seconds, const fs::path& folder)
{
    qsfgen::SamplePlan plan;
    plan.options.width = 720;
    plan.options.height = 576;
    plan.options.frameRate = 25;
    plan.cameras.push_back({0, coding.video, qsfgen::AudioCoding::None, false});
    qsfgen::RecordingPlan recording;
    recording.startSecond = 9 * 3600;
    recording.seconds = seconds;
    plan.recordings.push_back(recording);
    // The recording's name is the same for both codings, so each gets a folder of its own.
    const fs::path path = folder / coding.name / qsfgen::RecordingNameOf(recording);
    fs::create_directories(path.parent_path());
    std::string error;
    if (!qsfgen::WriteRecording(plan, recording, path, error)) {
        std::fprintf(stderr, "engine bench: %s\n", error.c_str());
        std::exit(1);
    }
    return path;
}

void LayOutChannels(const fs::path& source, int channels, const qarn::playback::test::TestDrives& drives)
{
    const fs::path day = drives.HostOf("C:\\QarnTech\\Qarn\\20240105");
    // A run with fewer channels must not find the files of an earlier run with more.
    fs::remove_all(day);
    fs::create_directories(day);
    for (int c = 0; c < channels; ++c) {
        char stem[32];
        // Channel 3 becomes 09000003: the start time 09:00:00, then the channel.
        std::snprintf(stem, sizeof stem, "090000%02d", c);
        for (const char* extension : {".qsf", ".inx"}) {
            fs::path from = source;
            from.replace_extension(extension);
            if (fs::exists(from))
                fs::copy_file(from, day / (std::string(stem) + extension), fs::copy_options::overwrite_existing);
        }
    }
}

FrameRecorder::FrameRecorder(int channels, const fs::path& source) : m_channels(static_cast<size_t>(channels))
{
    std::error_code error;
    const uintmax_t room = fs::file_size(source, error);
    for (Channel& channel : m_channels) {
        channel.bytes.resize(error ? 0 : static_cast<size_t>(room)); // zero-filled: every page touched now
        channel.ends.reserve(8192);
    }
}

void FrameRecorder::Add(int channel, const uint8_t* data, int size)
{
    std::lock_guard lock(m_mutex);
    Channel& to = m_channels[static_cast<size_t>(channel)];
    const size_t n = static_cast<size_t>(size);
    // Normally the room suffices; otherwise it at least doubles: 90 used of 100 plus a frame of 30
    // grows it to 200.
    if (to.used + n > to.bytes.size())
        to.bytes.resize(std::max(to.bytes.size() * 2, to.used + n));
    std::memcpy(to.bytes.data() + to.used, data, n);
    to.used += n;
    // Ends are offsets, not pointers, so they stay valid when the bytes move.
    to.ends.push_back(to.used);
}

const std::vector<Frames>& FrameRecorder::All()
{
    std::lock_guard lock(m_mutex);
    // Rebuilt at each call, which invalidates the frames handed out by the call before.
    m_frames.assign(m_channels.size(), {});
    for (size_t c = 0; c < m_channels.size(); ++c) {
        const Channel& from = m_channels[c];
        size_t begin = 0;
        // Each frame begins where the last ended: ends 3 and 8 give bytes 0 to 2 and 3 to 7.
        for (size_t end : from.ends) {
            m_frames[c].emplace_back(from.bytes.begin() + static_cast<ptrdiff_t>(begin),
                from.bytes.begin() + static_cast<ptrdiff_t>(end));
            begin = end;
        }
    }
    return m_frames;
}

size_t FrameRecorder::Count() const
{
    // Takes no lock, so it is for use after the last Add.
    size_t n = 0;
    for (const Channel& channel : m_channels)
        n += channel.ends.size();
    return n;
}

} // namespace qarn::bench
