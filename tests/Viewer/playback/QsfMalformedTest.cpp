// Every malformed recording goes through the whole reading path (file
// source, demultiplexer, parser) and is refused or cut short without harm;
// the sanitizer build turns any overrun into a failure.

#include "Viewer/playback/StreamCommand.h"
#include "Viewer/state/PlayState.h"
#include "Harness.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <gtest/gtest.h>

namespace {

void Send(CQSFFileSource3& source, uint32_t type, const uint8_t* args, uint32_t extraTime = 0)
{
    StreamCommandBuilder builder;
    const uint8_t* bytes = nullptr;
    int length = 0;
    builder.Build(type, args, bytes, length);
    source.Command(bytes, static_cast<size_t>(length), extraTime);
}

// The start command at `time`, then resume as the site does.
void StartPlaying(CQSFFileSource3& source, uint32_t time)
{
    const uint8_t go = 1;
    Send(source, streamcmd::kStart, nullptr, time);
    Send(source, streamcmd::kPause, &go);
}

class Malformed : public testing::TestWithParam<qsftest::Malformed> {};

TEST_P(Malformed, ReadingPathRefusesOrStopsSafely)
{
    const qsftest::MalformedFile bad = qsftest::MakeMalformed(GetParam());
    const std::string path = WriteRecording("malformed", bad.recording, bad.sidecar);
    const std::string before = qarn::test::ReadFile(path);

    ManualTimerHost timers;
    PlayState playState;
    FakeOwner owner;
    CQSFDemux demux;
    FrameCollector frames;
    RecordingSink sink;
    sink.demux = &demux;
    demux.Open(&frames, nullptr, nullptr);
    {
        CQSFFileSource3 source(timers, &playState);
        source.Attach(&owner);
        if (source.Open(path) && source.Start(&sink, 0)) {
            StartPlaying(source, 100);
            for (int i = 0; i < 20 && !source.IsEnded(); ++i)
                timers.Tick();
            const uint8_t back[5] = {0xF4, 0x01, 0, 0, 0};
            Send(source, streamcmd::kPlay, back);
            source.Notify(CQSFSource::kNotifyResume);
            for (int i = 0; i < 20 && !source.IsEnded(); ++i)
                timers.Tick();
        } else {
            EXPECT_FALSE(source.GetLastErrorText().empty());
        }
    }
    EXPECT_EQ(timers.LiveTimers(), 0u);
    // Whole frames only, each no larger than its recording.
    for (const QsfMediaBlock& frame : frames.frames)
        EXPECT_LE(frame.dataLength, bad.recording.size());

    // The whole file as one buffer through the demultiplexer as well.
    std::vector<uint8_t> whole = bad.recording;
    CQSFDemux second;
    second.Open(&frames, nullptr, nullptr);
    second.Feed(whole.data(), whole.size(), nullptr, 1);

    // Only a closed file's missing duration is ever written; these stay as they were.
    if (GetParam() != qsftest::Malformed::TruncatedLastPacket) {
        EXPECT_EQ(qarn::test::ReadFile(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Malformed, testing::ValuesIn(qsftest::AllMalformed()),
                         [](const auto& info) { return qsftest::Name(info.param); });

TEST(MalformedRecordings, RefusedAtOpenOrStartWithTheirTexts)
{
    struct Case {
        qsftest::Malformed which;
        const char* text;
    };
    const Case cases[] = {
        {qsftest::Malformed::FileHeaderShort, "File header corrupted 1\n"},
        {qsftest::Malformed::FileHeaderBadTag, "File header corrupted 2\n"},
        {qsftest::Malformed::HeaderLengthPastEnd, "improperly closed file"},
    };
    ManualTimerHost timers;
    FakeOwner owner;
    for (const Case& c : cases) {
        CQSFFileSource3 source(timers, nullptr);
        source.Attach(&owner);
        EXPECT_EQ(source.Open(WriteRecording("refused", qsftest::MakeMalformed(c.which).recording)), 0);
        EXPECT_EQ(source.GetLastErrorText(), c.text) << qsftest::Name(c.which);
    }
}

// A packet whose length cannot hold its own header, whole or as a fragment,
// stops reading with the payload error rather than passing on as data.
TEST(MalformedRecordings, PacketTooShortForItsHeadIsAReadingError)
{
    struct Case {
        qsftest::Malformed which;
        bool failsOnATick; // else within the start command, before its timer starts
    };
    const Case cases[] = {
        {qsftest::Malformed::PacketLengthUnder9, true},
        {qsftest::Malformed::FirstFragmentUnderHead, false},
        {qsftest::Malformed::FragmentUnderHead, false},
    };
    for (const auto& [which, failsOnATick] : cases) {
        SCOPED_TRACE(qsftest::Name(which));
        ManualTimerHost timers;
        FakeOwner owner;
        RecordingSink sink;
        CQSFFileSource3 source(timers, nullptr);
        source.Attach(&owner);
        ASSERT_EQ(source.Open(WriteRecording("short", qsftest::MakeMalformed(which).recording)), 1);
        ASSERT_EQ(source.Start(&sink, 0), 1);
        StartPlaying(source, 0);
        for (int i = 0; i < 5 && !source.IsEnded(); ++i)
            timers.Tick();
        EXPECT_EQ(source.GetLastErrorText(), "File Reading Error 2");
        if (failsOnATick) {
            EXPECT_FALSE(source.IsTimerRunning());
        }
        ASSERT_FALSE(owner.posted.empty());
        EXPECT_EQ(owner.posted.back(), 0x404u);
    }
}

} // namespace
