// Password checks of protected recordings: the header walk, the digests, the
// ring of accepted digests and the flows through a scripted prompter.

#include "tests/support/qsf/QsfFixtures.h"

#include "Platform/Text.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfDemux.h"
#include "Viewer/playback/engine/CameraName.h"
#include "Viewer/playback/engine/PasswordCheck.h"
#include "Viewer/state/PlayState.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace qarn::engine;
using qarn::platform::PasswordEntry;

// Stands in for the user's dialogs: answers come from queues filled by the test, and each question
// is recorded so that a test can count them. An empty queue answers like a user who declines, so
// an unexpected question cannot block the test.
struct ScriptedPrompter : qarn::platform::Prompter {
    std::deque<PasswordEntry> entries;
    std::deque<int> answers;
    std::vector<int> modes;
    std::vector<std::string> boxes;

    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        boxes.push_back(text);
        if (answers.empty())
            return qarn::platform::IDNO;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Goes into the same list as MessageBox, so an empty list proves that neither kind of message
    // appeared.
    void PostMessageBox(std::string text, std::string, unsigned) override { boxes.push_back(std::move(text)); }
    PasswordEntry AskPassword(int mode) override
    {
        // Recorded before the queue is looked at, so a cancelled dialog counts too. Mode 1 is the
        // first question for a recording, 2 a repeated one after a wrong answer.
        modes.push_back(mode);
        if (entries.empty())
            return {};
        PasswordEntry entry = entries.front();
        entries.pop_front();
        return entry;
    }
};

PasswordEntry Ok(std::string video, std::string audio = {})
{
    return {true, std::move(video), std::move(audio)};
}

// Builds a small recording in memory. The digests are stored whatever the protection byte says, so
// a test can have an unprotected recording that still carries one.
std::vector<uint8_t> Recording(uint8_t version, uint8_t protection, uint32_t video, uint32_t audio)
{
    QsfRecordingLayout layout = qsftest::Layout(version);
    layout.protection = protection;
    layout.passwordDigest = video;
    layout.secondPasswordDigest = audio;
    layout.title = "Gate 4";
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, 3, 3);
    return writer.Build();
}

struct Passwords : ::testing::Test {
    PlayState playState;
    PasswordState state;
    ScriptedPrompter prompter;
    // Holds on to the three objects above, which therefore have to be declared before it.
    PasswordCheck check{playState, state, prompter};
    CQSFDemux demux;

    // Each call reads the recording afresh, but the ring, the password texts and the demuxer last
    // for the whole test, so a second call shows what the first one remembered.
    bool Check(const std::vector<uint8_t>& file)
    {
        MemoryRecordingBytes bytes(file);
        return check.CheckRecordingPassword(bytes, demux);
    }
};

const uint32_t kVideo = PasswordDigest("open sesame");
const uint32_t kAudio = PasswordDigest("hear me");

TEST(PasswordDigest, IsCrc32OfTheCodePageBytes)
{
    EXPECT_EQ(PasswordDigest("abc"), 0x352441C2u);
    EXPECT_EQ(PasswordDigest(""), 0u);
    qarn::platform::text::SetAnsiCodePage(1252);
    // The é is one byte in code page 1252 but two in UTF-8, so the digest is taken over 3 bytes
    // and not 5. The array has no terminator, hence the explicit length.
    const char latin[] = {'\xE9', 't', '\xE9'};
    EXPECT_EQ(PasswordDigest("\xC3\xA9t\xC3\xA9"), CEncryption::Crc32(latin, 3));
    qarn::platform::text::SetAnsiCodePage(0);
}

struct HeaderCase {
    const char* name;
    uint8_t version;
    uint8_t protection;
    bool isProtected;
};

TEST(RecordingProtection, ReadsFlagsAndDigestsByVersion)
{
    // 0x80 alone protects a recording. 0x04 alone does not, but 0x0C does, so there the added bit
    // 0x08 makes the difference.
    const HeaderCase cases[] = {
        {"Plain15", 15, 0x00, false}, {"Password15", 15, 0x80, true}, {"Scrambled", 16, 0x0C, true},
        {"ScrambleWithoutKey", 16, 0x04, false}, {"Aes", 17, 0x28, true}, {"Password18", 18, 0x80, true},
    };
    for (const HeaderCase& c : cases) {
        auto file = Recording(c.version, c.protection, kVideo, kAudio);
        MemoryRecordingBytes bytes(file);
        auto p = ReadProtection(bytes);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->version, c.version) << c.name;
        EXPECT_EQ(p->IsProtected(), c.isProtected) << c.name;
        EXPECT_EQ(p->videoDigest, kVideo) << c.name;
        // The file of version 15 was given kAudio as well, but an audio digest is read only from
        // version 16 on.
        EXPECT_EQ(p->audioDigest, c.version > 15 ? kAudio : 0u) << c.name;
        EXPECT_TRUE(WalkToFirstPacket(bytes)) << c.name;
    }
}

TEST(RecordingProtection, RefusesBrokenHeaders)
{
    // The length at offset 4 matters to the walk alone: ReadProtection still succeeds on these
    // files, so its success does not mean that the packets can be reached.
    auto file = Recording(18, 0x80, kVideo, 0);
    struct Broken {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // A record length under 8 would never move the walk on.
    const Broken cases[] = {{"HeaderLengthZero", 4, 0}, {"HeaderLengthFour", 4, 4}, {"HeaderLengthPastEnd", 4, 0x7FFFFFF0}};
    for (const Broken& c : cases) {
        auto bad = file;
        qsftest::Put32(bad, c.at, c.value);
        MemoryRecordingBytes bytes(bad);
        EXPECT_TRUE(ReadProtection(bytes)) << c.name;
        EXPECT_FALSE(WalkToFirstPacket(bytes)) << c.name;
    }
    // Each cut ends before all the fields ReadProtection needs, so it has to return nothing rather
    // than a partly filled result.
    for (size_t cut : {0u, 7u, 20u, 45u, 80u}) {
        std::vector<uint8_t> shortFile(file.begin(), file.begin() + static_cast<long>(cut));
        MemoryRecordingBytes bytes(shortFile);
        EXPECT_FALSE(ReadProtection(bytes)) << cut;
    }
    auto notRecording = file;
    qsftest::Put32(notRecording, 0, 0x12345678);
    MemoryRecordingBytes bytes(notRecording);
    EXPECT_FALSE(ReadProtection(bytes));
}

TEST(CameraName, ReadsRecordingAndPointOfSaleNames)
{
    for (uint8_t version : {15, 16, 18}) {
        auto file = Recording(version, 0, 0, 0);
        MemoryRecordingBytes bytes(file);
        EXPECT_EQ(ReadRecordingCameraName(bytes), "Gate 4") << int(version);
    }
    // The name counts only when it stands before the TI element and is closed; otherwise the
    // result is empty.
    EXPECT_EQ(ReadPosCameraName("<POS><A/><Name>Till 2</Name><TI/></POS>"), "Till 2");
    EXPECT_EQ(ReadPosCameraName("<POS><TI/><Name>Till 2</Name></POS>"), "");
    EXPECT_EQ(ReadPosCameraName("<POS><Name>"), "");
}

TEST_F(Passwords, UnprotectedRecordingNeverAsks)
{
    EXPECT_TRUE(Check(Recording(18, 0, kVideo, 0)));
    EXPECT_TRUE(prompter.modes.empty());
}

TEST_F(Passwords, ProtectedCameraAsksOnce)
{
    // One entry for two checks: the second finds the digest in the ring. Had it asked again, the
    // empty queue would have cancelled it and the check failed.
    prompter.entries = {Ok("open sesame")};
    EXPECT_TRUE(Check(Recording(15, 0x80, kVideo, 0)));
    EXPECT_TRUE(Check(Recording(15, 0x80, kVideo, 0)));
    EXPECT_EQ(prompter.modes, std::vector<int>{1});
    EXPECT_EQ(playState.videoDigests[0], kVideo);

    // Another camera's password replaces the text; the first camera's digest
    // in the ring then restores its own text without a dialog.
    prompter.entries = {Ok("other")};
    EXPECT_TRUE(Check(Recording(15, 0x80, PasswordDigest("other"), 0)));
    EXPECT_TRUE(Check(Recording(15, 0x80, kVideo, 0)));
    EXPECT_EQ(state.currentVideoPassword, "open sesame");
    EXPECT_EQ(prompter.modes.size(), 2u);
}

TEST_F(Passwords, ThreeWrongAnswersFailWithoutMessages)
{
    // The right password is fourth in the queue and is never reached, since the check gives up
    // after three attempts.
    prompter.entries = {Ok("a"), Ok("b"), Ok("c"), Ok("open sesame")};
    EXPECT_FALSE(Check(Recording(15, 0x80, kVideo, 0)));
    EXPECT_EQ(prompter.modes, (std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(Passwords, CancelFailsAndEmptyEntriesUseAnAttempt)
{
    // An empty text confirmed with OK is a wrong answer and is asked again, up to three times.
    // Cancel, below, ends the check after one dialog.
    prompter.entries = {Ok(""), Ok(""), Ok("")};
    EXPECT_FALSE(Check(Recording(18, 0x80, kVideo, 0)));
    EXPECT_EQ(prompter.modes.size(), 3u);
    prompter.modes.clear();
    EXPECT_FALSE(Check(Recording(18, 0x80, kVideo, 0))); // no entry left: Cancel
    EXPECT_EQ(prompter.modes.size(), 1u);
}

TEST_F(Passwords, NoToTheAudioQuestionMutes)
{
    // The video password is right, so only the sound is in question. With No the recording still
    // opens, but the demuxer's audio is switched off.
    prompter.entries = {Ok("open sesame", "wrong")};
    prompter.answers = {qarn::platform::IDNO};
    EXPECT_TRUE(Check(Recording(18, 0x80, kVideo, kAudio)));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0], PasswordCheck::kWrongAudioQuestion);
    EXPECT_TRUE(state.audioPasswordMuted);
    EXPECT_FALSE(demux.IsAudioEnabled());

    // Recordings of a known camera whose audio digest is unknown now open without asking.
    EXPECT_TRUE(Check(Recording(18, 0x80, kVideo, PasswordDigest("else"))));
    EXPECT_EQ(prompter.modes.size(), 1u);
}

TEST_F(Passwords, YesToTheAudioQuestionAsksAgain)
{
    // The repeated dialog asks for both passwords again, so the second entry has to hold the video
    // password too. Only then is the audio digest put into the ring.
    prompter.entries = {Ok("open sesame", "wrong"), Ok("open sesame", "hear me")};
    prompter.answers = {qarn::platform::IDYES};
    EXPECT_TRUE(Check(Recording(18, 0x80, kVideo, kAudio)));
    EXPECT_EQ(prompter.modes, (std::vector<int>{1, 2}));
    EXPECT_FALSE(state.audioPasswordMuted);
    EXPECT_EQ(playState.audioDigests[0], kAudio);
    EXPECT_TRUE(demux.IsAudioEnabled());
}

TEST_F(Passwords, UnfilledRingSlotsNeverMatch)
{
    // A recording whose digest happens to be the unfilled slots' pattern.
    state.currentVideoPassword = "something";
    // With no entries the dialog is cancelled, so a false result after one question shows that the
    // ring did not match. A match would have returned true without asking.
    prompter.entries = {};
    EXPECT_FALSE(Check(Recording(15, 0x80, 0x01010101, 0)));
    EXPECT_EQ(prompter.modes.size(), 1u);
    PasswordRing ring(playState, state);
    EXPECT_FALSE(ring.HasVideo(0x01010101));
    EXPECT_FALSE(ring.HasAudio(0x01010101));
}

TEST_F(Passwords, SixthPasswordReplacesTheOldest)
{
    PasswordRing ring(playState, state);
    for (uint32_t i = 1; i <= 6; ++i) {
        // RememberPassword gets digests only, so the text that belongs to them has to be in the
        // state before the call.
        state.currentVideoPassword = "p" + std::to_string(i);
        ring.RememberPassword(i * 100, 0, 18, false);
        ring.RememberPassword(i * 100, i * 100, 18, false); // already there: kept once
    }
    // The digests 100 to 600 went in one after the other; the last pushed out 100 and now stands
    // at index 0, where the newest is kept.
    EXPECT_FALSE(ring.HasVideo(100));
    EXPECT_TRUE(ring.IsAcceptedDigest(600, false));
    EXPECT_EQ(state.currentVideoPassword, "p6");
    EXPECT_EQ(playState.videoDigests[0], 600u);
    ring.RememberPassword(0, 0, 18, true);
    ring.RememberPassword(0, 7, 15, true); // no audio digest before version 16
    EXPECT_FALSE(ring.HasAudio(7));
}

TEST_F(Passwords, AccessCheckNeedsTheVideoDigestInTheRing)
{
    auto file = Recording(15, 0x80, kVideo, 0);
    demux.Open(nullptr, nullptr, nullptr);
    int packetResult = 0;
    // The demuxer has to have read the recording's header before the access check can compare its
    // digest with the ring.
    demux.Feed(file.data(), file.size(), &packetResult, 1);
    EXPECT_FALSE(check.CheckAccessPassword(demux));
    prompter.entries = {Ok("open sesame")};
    EXPECT_TRUE(Check(file));
    // Nothing changed in the recording since the refusal above; the accepted dialog put kVideo
    // into the ring, and that alone opens the access.
    EXPECT_TRUE(check.CheckAccessPassword(demux));
}

} // namespace
