// qsfexport, started as a program on a generated sample archive: a span of
// camera 2 as a partial recording holds the frames from the key frame at or
// before the start (or the file's first) to the end, with the source's
// times and bytes; as ".MPG" it is the frames' payloads one after the
// other; the protected camera 3 needs its password.

#include "Platform/Volumes.h"
#include "Viewer/export/ExportRecording.h"
#include "Viewer/export/SpanWriters.h"
#include "Viewer/playback/SlotTime.h"
#include "tools/qsfgen/ArchiveGenerator.h"
#include "tools/qsfgen/SamplePlan.h"

#include "HostProcess.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;
using namespace qarn::exporting;

namespace {

// Starts the export program as a separate process and compares what it writes with frames read
// straight from the source recording. The archive is generated once for the whole suite, while
// each test gets an empty target drive and reloads the drive mapping. For a span, the test works
// out the expected frames from the source's index and times, runs the program once per kind, and
// takes the written file's path from its second output line. Recordings are compared after being
// read back into frames, streams as raw bytes.
struct Frame {
    // Time of day on the same scale as the span's limits, not relative to the recording's start.
    uint32_t time = 0;
    std::string bytes;
};

// Every frame of a recording (host path), in order.
std::vector<Frame> FramesOf(const std::string& path)
{
    FrameCollector frames;
    AudioDropper audio;
    ExportRecording recording(&frames, &audio);
    EXPECT_EQ(recording.Open(path, false), 0u) << path;
    std::vector<Frame> out;
    // Packets begin after the header and the 8 bytes of tag and length that open the data object.
    uint64_t position = recording.HeaderLength() + 8;
    std::vector<uint8_t> packet;
    PacketHead head;
    while (recording.ReadPacket(position, packet, &head)) {
        // The step uses the length kept in the head, because the packet's bytes are moved into the
        // demuxer next and the vector is filled anew by the following read.
        position += head.length;
        int result = 0;
        recording.Demux().FeedPacket(std::move(packet), &result, 1);
        // Finished frames are drained after each packet, whether it completed none, one or
        // several, which keeps them in file order.
        while (auto f = frames.Take())
            out.push_back({f->time, std::string(reinterpret_cast<const char*>(f->Data()), f->dataLength)});
    }
    return out;
}

SlotTime At(int h, int m, int s)
{
    SlotTime t = 0;
    ComposeTimeMs(h, m, s, 0, 0, t);
    return t;
}

class QsfExportTool : public testing::Test {
protected:
    // Generating an hour for three cameras is shared work, so the tests must leave drive C as they
    // find it. SetUp renews E alone.
    static void SetUpTestSuite()
    {
        s_root = qarn::test::MakeTempFolder("sample");
        qsfgen::GeneratorOptions options;
        options.drive = s_root / "C";
        options.cameras = 3;
        options.hours = 1;
        const qsfgen::SamplePlan plan = qsfgen::PlanSample(options);
        qsfgen::GeneratorReport report;
        std::string error;
        ASSERT_TRUE(qsfgen::GenerateArchive(plan, "", 3, report, error)) << error;
    }

    void SetUp() override
    {
        fs::remove_all(s_root / "E");
        fs::create_directories(s_root / "E");
        const std::string drives = "C=" + (s_root / "C").string() + ";E=" + (s_root / "E").string() + ",2";
        // The variable has to be set before the reload, so that paths resolved here lead to the
        // same host folders that the program is given.
        setenv("QARN_DRIVES", drives.c_str(), 1);
        qarn::platform::Volumes::Instance().Reload();
    }

    // The program's output lines; the exit code in `code`.
    std::vector<std::string> Run(std::vector<std::string> args, int* code = nullptr)
    {
        const fs::path out = qarn::test::MakeTempFolder("run");
        qarn::test::HostProcess process(qarn::test::BinFolder() / "qsfexport", args, out / "out.txt", out / "err.txt");
        const std::optional<int> exit = process.WaitForExit(std::chrono::minutes(2));
        EXPECT_TRUE(exit);
        // A run that did not end within two minutes has no exit code and gives -1, which no test
        // takes for an expected result.
        if (code)
            *code = exit.value_or(-1);
        std::vector<std::string> lines;
        std::istringstream text(qarn::test::ReadFile(out / "out.txt"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    static std::string Host(const std::string& windowsPath)
    {
        // The result is used without a check, so the path must lie on one of the drives set up
        // above.
        return qarn::platform::Volumes::Instance().ResolvePath(windowsPath)->string();
    }

    static fs::path s_root;
};

fs::path QsfExportTool::s_root;

TEST_F(QsfExportTool, SpansOfCameraTwoAsRecordingAndStream)
{
    const std::string source = Host("C:\\QarnTech\\Qarn\\20240105\\09002201.qsf");
    const std::vector<Frame> all = FramesOf(source);
    ASSERT_FALSE(all.empty());
    // The first span starts before the recording, whose name puts it at 09:00:22, so the copy
    // begins with the file's first frame. The second starts in the middle and has to go back to a
    // key frame.
    struct {
        const char* from;
        const char* to;
        SlotTime start, end;
    } const spans[] = {
        {"09:00:10", "09:00:40", At(9, 0, 10), At(9, 0, 40)},
        {"09:05:00", "09:05:30", At(9, 5, 0), At(9, 5, 30)},
    };
    for (const auto& span : spans) {
        SCOPED_TRACE(span.from);
        // The source's frames of the span: from the key frame at or before
        // its start (the file's first when the file starts later).
        FrameCollector frames;
        AudioDropper audio;
        ExportRecording recording(&frames, &audio);
        ASSERT_EQ(recording.Open(source, false), 0u);
        recording.LoadIndex();
        // Index times count from the recording's start, so the start time is added before they are
        // compared with frame times.
        const uint32_t firstTime = recording.StartTime() + recording.Index()[recording.FindIndexForTime(span.start)].time;
        std::vector<Frame> expected;
        for (const Frame& f : all)
            if (f.time >= firstTime && f.time <= span.end)
                expected.push_back(f);
        // A nearly empty span would let the comparisons below pass while proving little.
        ASSERT_GT(expected.size(), 10u);

        for (const char* kind : {"qsf", "mpg"}) {
            const std::vector<std::string> lines = Run({"--drive", "C", "--date", "20240105", "--camera", "2",
                                                        "--from", span.from, "--to", span.to, "--kind", kind,
                                                        "--out", "E:\\"});
            // Success prints the result code and the written path. The check must stop the test
            // here, as the second line is read next.
            ASSERT_EQ(lines.size(), 2u) << kind;
            EXPECT_EQ(lines[0], "0x00000000");
            const std::string written = Host(lines[1]);
            if (std::string(kind) == "qsf") {
                const std::vector<Frame> got = FramesOf(written);
                // Unequal counts end the test before the loop could index past the expected
                // frames.
                ASSERT_EQ(got.size(), expected.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].time, expected[i].time) << i;
                    if (i == 0) // a later start carries the key frame's stream header in front
                        EXPECT_TRUE(got[0].bytes.ends_with(expected[0].bytes));
                    else
                        EXPECT_EQ(got[i].bytes, expected[i].bytes) << i;
                }
            } else {
                std::string stream = expected[0].bytes; // H.264: the first frame twice
                // The doubled first frame is the only addition. Unlike the partial recording, the
                // stream gets no spliced header, even for the later start.
                for (const Frame& f : expected)
                    stream += f.bytes;
                EXPECT_EQ(qarn::test::ReadFile(written), stream);
            }
        }
    }
}

TEST_F(QsfExportTool, ProtectedCameraNeedsItsPassword)
{
    // Without the password the program prints the result code alone, with no path, and exits with
    // 1. The second run repeats the same arguments with the password added, so nothing else can
    // explain the different outcome.
    std::vector<std::string> args = {"--drive", "C", "--date", "20240105", "--camera", "3", "--from", "09:00:10",
                                     "--to", "09:00:20", "--kind", "qsf", "--out", "E:\\"};
    int code = 0;
    EXPECT_EQ(Run(args, &code), std::vector<std::string>{"0xF0080000"});
    EXPECT_EQ(code, 1);
    args.insert(args.end(), {"--password", "1234"});
    const std::vector<std::string> lines = Run(args, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0x00000000");
    EXPECT_TRUE(fs::exists(Host(lines[1])));
}

} // namespace
