/*
 * Checks how recording files are opened, indexed and searched, without decoding any picture.
 * QsfWriter builds a recording in memory, the fixture's Place writes it under a path on drive C:,
 * and CRecordingFileManager opens it. The writer's own index and packet offsets then serve as the
 * expected results. Progress and trace calls go to recording fakes held by the fixture, which
 * shows whether a file was scanned and whether its index was reported as damaged.
 */
#include "Clarifex/core/MonitorTrace.h"
#include "Clarifex/core/ProgressSink.h"
#include "Clarifex/core/RecordingFileManager.h"

#include "Platform/Volumes.h"
#include "Viewer/playback/QsfFixedKeyStream.h"
#include "qsf/QsfFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace qarn::clarifex;

// Keeps the calls in the order they came, so a test can check the course of a scan and also that
// none took place.
class RecordedProgress : public ProgressSink {
public:
    void SetRange(int low, int high) override { ranges.emplace_back(low, high); }
    void SetPosition(int position) override { positions.push_back(position); }
    void Show(bool visible) override { shown.push_back(visible); }

    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    std::vector<bool> shown;
};

// Both outputs end in one list, so a test sees a line whichever way the trace sends it.
class RecordedTrace : public TraceOutput {
public:
    bool MonitorPresent() override { return true; }
    void ToMonitor(std::string_view line) override { lines.emplace_back(line); }
    void ToDebugger(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

class RecordingFileTest : public ::testing::Test {
protected:
    // Writes bytes under a Windows path of drive C:.
    std::string Place(const std::vector<uint8_t>& bytes, const std::string& name = "090000.qsf")
    {
        const std::string path = "C:\\QarnTech\\Qarn\\20240105\\" + name;
        const auto host = qarn::platform::Volumes::Instance().ResolvePath(path, qarn::platform::Access::Write);
        EXPECT_TRUE(host);
        std::filesystem::create_directories(host->parent_path());
        // Opening the stream empties an existing file, so a later recording under the same name
        // replaces the earlier one. The temporary stream closes at the end of this statement, and
        // the bytes are written out before the path is returned.
        std::ofstream(*host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string Place(const QsfWriter& writer, const std::string& name = "090000.qsf")
    {
        return Place(writer.Build(), name);
    }

    // The order of these members matters: trace refers to traceOutput, and services refers to the
    // three objects above it, so each has to be constructed before its user.
    QsfFixedKeyStream fixedKey{std::nullopt};
    RecordedProgress progress;
    RecordedTrace traceOutput;
    DebugMonitorTrace trace{traceOutput};
    RecordingServices services{fixedKey, &progress, &trace};
};

constexpr std::uint32_t kNine = 9 * 3600000u;

TEST_F(RecordingFileTest, AnUnindexedFileIsScannedOnceAndSeeksLikeAnIndexedOne)
{
    QsfRecordingLayout layout = qsftest::Layout(18);
    // Without a stored index the manager has to find the key frames by reading through the
    // packets. The result must equal the index the writer kept for itself.
    layout.index = QsfIndexPlacement::None;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 30, 10, 2);
    CRecordingFileManager manager(services);
    ASSERT_TRUE(manager.AddFile(Place(writer)));
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    // The progress display is shown once and hidden once, which also proves that there was a
    // single scan.
    EXPECT_EQ(progress.shown, (std::vector<bool>{true, false}));
    ASSERT_GE(progress.positions.size(), 3u);
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));

    CRecordingFile& file = *manager.Current();
    EXPECT_EQ(file.Index(), writer.Index());
    // 30 frames 40 ms apart span 29 gaps, so the duration is 1160 ms and not 1200.
    EXPECT_EQ(file.Duration(), 29u * 40);
    // A file that has no index is normal and leaves no trace line, unlike one whose index is too
    // short.
    EXPECT_TRUE(traceOutput.lines.empty());
    manager.SelectFile(0);
    // Every tenth frame is a key frame, so the index holds 0, 400 and 800. A seek to 500 goes back
    // to 400, and the read position moves to that entry's packet.
    EXPECT_EQ(manager.SeekToTime(kNine + 500), kNine + 400);
    EXPECT_EQ(manager.GetPosition(), writer.Index()[1].offset);
}

TEST_F(RecordingFileTest, AShortIndexIsTracedAndScanned)
{
    const auto malformed = qsftest::MakeMalformed(qsftest::Malformed::IndexBlockShort);
    CRecordingFileManager manager(services);
    ASSERT_TRUE(manager.AddFile(Place(malformed.recording)));
    // The trace text is compared letter for letter, its spelling and line ending included. The
    // damaged index is then replaced by a scan, as the finished progress shows.
    EXPECT_EQ(traceOutput.lines, (std::vector<std::string>{"Clarifex  : Currupted I frame index.\r\n"}));
    EXPECT_FALSE(manager.Current()->Index().empty());
    EXPECT_EQ(progress.positions.back(), 100);
}

TEST_F(RecordingFileTest, TimesOutsideTheIndexTakeTheLastEntry)
{
    QsfWriter writer(qsftest::Layout(18));
    qsftest::AddFrames(writer, 30, 10);
    CRecordingFileManager manager(services);
    ASSERT_TRUE(manager.AddFile(Place(writer)));
    manager.SelectFile(0);
    const std::uint32_t last = kNine + writer.Index().back().time;
    // A time before the start does not go to the first entry: both sides outside the index give
    // the last one, here kNine + 800. Only a time inside the index is matched with an entry near
    // it.
    EXPECT_EQ(manager.SeekToTime(kNine - 1000), last) << "before the start";
    EXPECT_EQ(manager.SeekToTime(kNine + 100000), last) << "past the end";
    EXPECT_EQ(manager.SeekToTime(kNine), kNine);
    EXPECT_TRUE(progress.positions.empty()) << "an indexed file is not scanned";
}

struct VersionCase {
    std::uint8_t version;
    int fragments;
};

TEST_F(RecordingFileTest, FrameSearchReadsTheFragmentNumberInTheVersionsForm)
{
    for (const VersionCase& c : {VersionCase{16, 1}, VersionCase{16, 3}, VersionCase{18, 3}, VersionCase{18, 1}}) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", fragments " + std::to_string(c.fragments));
        QsfWriter writer(qsftest::Layout(c.version));
        qsftest::AddFrames(writer, 12, 4, c.fragments);
        const auto& offsets = writer.PacketOffsets();
        CRecordingFileManager manager(services);
        ASSERT_TRUE(manager.AddFile(Place(writer)));
        manager.SelectFile(0);

        FrameAt frame;
        ASSERT_TRUE(manager.FindFrameAtTime(kNine + 130, frame));
        // Frames lie 40 ms apart, so 130 falls between frames 3 and 4, and the earlier one at 120
        // is chosen.
        EXPECT_EQ(frame.time, kNine + 120);
        // Its last packet: the shown frame's packets each move the offset.
        EXPECT_EQ(frame.offset, offsets[3 * c.fragments + c.fragments - 1]);

        ASSERT_TRUE(manager.NextFrame(offsets[0], frame));
        EXPECT_EQ(frame.time, kNine + 40);
        // NextFrame, in contrast, gives the first packet of the frame it finds: packet 3 with 3
        // fragments, after the three packets of frame 0.
        EXPECT_EQ(frame.offset, offsets[c.fragments]);
    }
}

TEST_F(RecordingFileTest, NextFrameNeverRepeatsATime)
{
    QsfWriter writer(qsftest::Layout(18));
    for (std::uint32_t time : {0u, 40u, 40u, 80u}) {
        QsfPacketFields frame;
        frame.time = time;
        frame.keyFrame = time == 0;
        frame.payload = qsftest::Payload(50, static_cast<uint8_t>(time));
        writer.AddFrame(frame, 1);
    }
    CRecordingFileManager manager(services);
    ASSERT_TRUE(manager.AddFile(Place(writer)));
    manager.SelectFile(0);
    std::vector<std::uint32_t> times;
    // The walk starts on the first frame, which is why time 0 is missing from the results.
    FrameAt frame{0, writer.PacketOffsets()[0]};
    while (manager.NextFrame(frame.offset, frame))
        times.push_back(frame.time - kNine);
    // The second frame at 40 is reported as 41, so times keep rising and a caller can use them to
    // tell frames apart.
    EXPECT_EQ(times, (std::vector<std::uint32_t>{40, 41, 80}));
}

TEST_F(RecordingFileTest, NamesAndTheTimeSpan)
{
    struct NameCase {
        const char* path;
        bool valid, d;
    };
    // Nothing is written under these paths; the answers come from the name alone. The letter d
    // counts in either case when it stands right before the extension, and a name needs something
    // on both sides of the dot.
    for (const NameCase& c : {NameCase{"C:\\a\\090000d.qsf", true, true}, NameCase{"C:\\a\\090000D.QSF", true, true},
                              NameCase{"C:\\a\\0900000.qsf", true, false}, NameCase{"C:\\a\\noextension", false, false},
                              NameCase{".qsf", false, false}}) {
        CRecordingFile file(c.path, services);
        EXPECT_EQ(file.IsValidPath(), c.valid) << c.path;
        EXPECT_EQ(file.DFlag(), c.d) << c.path;
    }

    QsfRecordingLayout layout = qsftest::Layout(16);
    layout.startMinute = 59;
    layout.startSecond = 30;
    // The overridden duration decides the end, not the three frames: 09:59:30 plus 95 seconds is
    // 10:01:05, which carries over into both the minute and the hour.
    layout.durationOverride = 95000;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 3, 1);
    CRecordingFileManager manager(services);
    EXPECT_EQ(manager.FormatTime(1000), "") << "no current file";
    ASSERT_TRUE(manager.AddFile(Place(writer)));
    const auto span = manager.GetTimeSpan();
    // Elements 6 to 8 of the end hold the hour, minute and second.
    EXPECT_EQ(std::vector<int>(span.end.begin() + 6, span.end.begin() + 9), (std::vector<int>{10, 1, 5}));
    EXPECT_EQ(manager.GetEndTime(), kNine + 59 * 60000 + 30000 + 95000);
    EXPECT_EQ(manager.FormatTime(kNine + 61 * 1000 + 7), "09:01:01.007");
    EXPECT_FALSE(manager.AddFile("C:\\QarnTech\\missing.qsf"));
    // A failed AddFile leaves no current file, even though another one was open before.
    EXPECT_EQ(manager.Current(), nullptr);
}

TEST_F(RecordingFileTest, AHeaderBlockOver1016BytesIsReadWhole)
{
    QsfRecordingLayout layout = qsftest::Layout(18);
    layout.title = std::string(250, 't');
    layout.fileText2 = std::string(250, 'u');
    layout.videoText1 = std::string(250, 'v');
    layout.videoText2 = std::string(250, 'w');
    layout.width = 704;
    layout.height = 480;
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 5, 1);
    // The four long texts must really push the packets beyond offset 1024; otherwise the test
    // would pass without covering a large header.
    ASSERT_GT(writer.FirstPacketOffset(), 1024u);
    CRecordingFileManager manager(services);
    ASSERT_TRUE(manager.AddFile(Place(writer)));
    EXPECT_EQ(manager.Current()->Video().width, 704);
    // 'w' is the fill character of videoText2, so the long text reaches into this field. Reading
    // 119 here shows that the bytes were taken over as they stand.
    EXPECT_EQ(manager.Current()->Video().configLength, 'w');
    EXPECT_EQ(manager.Current()->Index(), writer.Index());
}

TEST_F(RecordingFileTest, MalformedFilesOpenOrFailWithoutHarm)
{
    for (qsftest::Malformed which : qsftest::AllMalformed()) {
        SCOPED_TRACE(qsftest::Name(which));
        CRecordingFileManager manager(services);
        // Refusing a malformed file is as good as opening it. No result is checked from here on:
        // the calls only have to return, and the NextFrame loop has to come to an end.
        if (!manager.AddFile(Place(qsftest::MakeMalformed(which).recording)))
            continue;
        manager.SelectFile(0);
        FrameAt frame;
        manager.SeekToTime(kNine + 40);
        if (manager.FindFrameAtTime(kNine + 80, frame))
            while (manager.NextFrame(frame.offset, frame)) {
            }
        // The size goes along with the buffer, so a damaged length in the file must not lead to
        // more than 64 bytes being written.
        std::uint8_t buffer[64];
        manager.Read(buffer, sizeof buffer);
    }
}

} // namespace
