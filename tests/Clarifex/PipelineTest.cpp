/*
 * Runs generated, really encoded recordings through DecodingPipeline and compares the pictures it
 * gives back with the generated ones. The usual path is that a RecordingRequest describes the
 * file, MakeRecording writes it, Open starts the decoding and ExpectPreviews reads the preview
 * slots. Seeks, jobs and closing then go to the same pipeline object, while the rig's recorded
 * messages show what the user would have been told. The rig is built before the pipeline and has
 * to outlive it, because the pipeline works with the services the rig supplies.
 */
#include "PipelineFixture.h"

#include "Clarifex/core/DecoderClass.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/playback/QsfFormat.h"

#include <filesystem>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace clarifextest;
using qarn::clarifex::DecodingPipeline;
using qsfgen::VideoCoding;

// Milliseconds from midnight to 09:00:00, where a generated recording starts: 9 * 3600000 =
// 32400000. Frame n of a default request lies at kNine + n * 200, so the last of its 12 frames is
// at kNine + 2200.
constexpr std::uint32_t kNine = 9 * 3600000u;
// Decoded pictures differ a little from their source, so they are compared by noise and not byte
// by byte. For 8-bit samples 28 dB means a mean squared error of about 103, or roughly 10 levels
// out of 255.
constexpr double kMatch = 28.0; // dB: the decoded picture is the generated one

struct CodingCase {
    const char* name;
    VideoCoding coding;
    std::optional<qsf::Guid> videoClass;
};

// The first two rows encode the same way and differ in the class stored in the file, so MPEG-4 is
// opened both under the coding's own class and under kMpeg4Guid.
const CodingCase kCodings[] = {
    {"MPEG-4", VideoCoding::Mpeg4, std::nullopt},
    {"MPEG-4 without its header", VideoCoding::Mpeg4, qsf::kMpeg4Guid},
    {"H.264", VideoCoding::H264, std::nullopt},
    {"Motion JPEG", VideoCoding::Mjpeg, std::nullopt},
    {"H.263", VideoCoding::H263, std::nullopt},
    {"camera maker's H.264", VideoCoding::MakerH264, std::nullopt},
};

// Which preview shows which generated picture (-1: black).
void ExpectPreviews(const DecodingPipeline& pipeline, const GeneratedRecording& recording,
                    const std::vector<int>& expected)
{
    // The expected list is indexed by slot number without a bounds check, so a caller must give
    // one entry for each of the kPreviewSlots slots.
    for (int i = 0; i < DecodingPipeline::kPreviewSlots; ++i) {
        const auto& slot = pipeline.Preview(i);
        SCOPED_TRACE("preview " + std::to_string(i));
        if (expected[static_cast<std::size_t>(i)] < 0) {
            // The zero buffer takes its length from the slot itself, so this checks the content
            // and not the size of the picture.
            EXPECT_EQ(slot.rgb, std::vector<std::uint8_t>(slot.rgb.size(), 0));
            continue;
        }
        // The reference has been through the same colour conversion as the preview, which leaves
        // the loss from coding as the difference being measured.
        const auto reference = ReferenceRgb(recording.pictures[static_cast<std::size_t>(expected[i])]);
        EXPECT_GT(Psnr(slot.rgb, reference), kMatch);
    }
}

TEST(DecodingPipeline, EverySampleCodingFillsItsSevenPreviews)
{
    for (const CodingCase& c : kCodings) {
        SCOPED_TRACE(c.name);
        GeneratedRecording recording;
        RecordingRequest request;
        request.coding = c.coding;
        request.videoClass = c.videoClass;
        ASSERT_TRUE(MakeRecording(request, recording));
        PipelineRig rig;
        // Locals are destroyed in reverse order, so the watchdog is still armed while the
        // pipeline's destructor runs. Declared after the pipeline, it would no longer catch a hang
        // during shutdown.
        Watchdog watchdog(120);
        DecodingPipeline pipeline(rig.Services());
        ASSERT_TRUE(pipeline.Open(recording.path)) << ::testing::PrintToString(rig.messages.Taken());
        EXPECT_EQ(pipeline.Width(), 352);
        EXPECT_EQ(pipeline.Height(), 288);
        ExpectPreviews(pipeline, recording, {0, 1, 2, 3, 4, 5, 6});

        // Picture 5 is a key frame, and the seven slots from it end exactly at picture 11, the
        // last one recorded.
        pipeline.SeekPreviews(kNine + 5 * 200);
        ExpectPreviews(pipeline, recording, {5, 6, 7, 8, 9, 10, 11});

        // With one picture left, the first slot shows it and the other six must turn black instead
        // of keeping pictures from the previous seek.
        pipeline.SeekPreviews(pipeline.LastTime());
        ExpectPreviews(pipeline, recording, {11, -1, -1, -1, -1, -1, -1});
        EXPECT_TRUE(rig.messages.Taken().empty());
        pipeline.Close();
    }
}

struct OpenCase {
    const char* what;
    RecordingRequest request;
    std::string vendor = "GenuineIntel";
};

// Opens the recording and checks its previews against pictures 0 to 6.
void OpenAndCompare(PipelineRig& rig, DecodingPipeline& pipeline, const RecordingRequest& request)
{
    // A failed ASSERT leaves only this helper, and the calling test continues with its next
    // statement.
    GeneratedRecording recording;
    ASSERT_TRUE(MakeRecording(request, recording));
    ASSERT_TRUE(pipeline.Open(recording.path)) << ::testing::PrintToString(rig.messages.Taken());
    ExpectPreviews(pipeline, recording, {0, 1, 2, 3, 4, 5, 6});
}

TEST(DecodingPipeline, TwoFramesOfOneTimeBothFillTheirPreviews)
{
    RecordingRequest request;
    // Frames 1 and 2 share a time, yet each needs its own slot. The second is looked for one
    // millisecond later, at kNine + 201, which keeps the two apart.
    request.times = {0, 200, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000};
    PipelineRig rig;
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    OpenAndCompare(rig, pipeline, request);
    EXPECT_EQ(pipeline.Preview(1).wanted, kNine + 200);
    EXPECT_EQ(pipeline.Preview(2).wanted, kNine + 201);
}

TEST(DecodingPipeline, MpegFourOnAnotherVendorsProcessorTakesTheOtherClass)
{
    RecordingRequest request;
    request.videoClass = qsf::kMpeg4Guid;
    PipelineRig rig;
    // The stored class stays kMpeg4Guid; the processor vendor alone makes Open choose another one.
    // The change shows in the video property of the opened file, which is where the check below
    // reads it.
    rig.vendor = "AuthenticAMD";
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    OpenAndCompare(rig, pipeline, request);
    const auto other = qarn::com::Guid::Parse("{62A6D39A-D170-4C07-BFD9-8EC67D3C6D40}")->ToBytes();
    EXPECT_EQ(pipeline.Files()->Current()->Video().guid, other);
    EXPECT_FALSE(pipeline.DecoderFromTable());
}

TEST(DecodingPipeline, AClassOnlyTheTableKnowsComesFromTheFolderSearchAndIsFreedAtClose)
{
    // The folder search needs the program folder to point at the built binaries. The setting is
    // global to the process, so it is cleared again at the end; the checks in between are EXPECTs,
    // which do not leave the test early.
    qarn::platform::SetProgramFolder(qarn::test::BinFolder());
    RecordingRequest request;
    request.coding = VideoCoding::H264;
    request.videoClass = qarn::com::Guid::Parse("{007DE809-B3A0-4CEE-B1EF-C59A2D3C3FC8}")->ToBytes();
    PipelineRig rig;
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    OpenAndCompare(rig, pipeline, request);
    EXPECT_TRUE(pipeline.DecoderFromTable());
    pipeline.Close();
    EXPECT_FALSE(pipeline.DecoderFromTable());
    EXPECT_FALSE(pipeline.HasDecoder());
    qarn::platform::SetProgramFolder({});
}

TEST(DecodingPipeline, AnUnknownClassOpensWithoutPictures)
{
    RecordingRequest request;
    request.videoClass = qarn::com::Guid::Parse("{12345678-1234-1234-1234-123456789ABC}")->ToBytes();
    GeneratedRecording recording;
    ASSERT_TRUE(MakeRecording(request, recording));
    PipelineRig rig;
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    // A class without a decoder is no reason to refuse the file: Open succeeds, posts no message
    // and leaves the previews black.
    ASSERT_TRUE(pipeline.Open(recording.path));
    EXPECT_FALSE(pipeline.HasDecoder());
    EXPECT_TRUE(rig.messages.Taken().empty());
    ExpectPreviews(pipeline, recording, {-1, -1, -1, -1, -1, -1, -1});
    // Nothing is checked after this seek; it has to return although there is no decoder to ask for
    // pictures.
    pipeline.SeekPreviews(kNine + 400);
}

TEST(DecodingPipeline, ARefusedInitializeReportsAWrongPasswordAndCloses)
{
    RecordingRequest request;
    // The pictures keep their real width and only the video property says 0. The failure is
    // reported with the wrong-password message although this recording has no password, and the
    // pipeline ends up closed with its file list gone.
    request.propertyWidth = 0;
    GeneratedRecording recording;
    ASSERT_TRUE(MakeRecording(request, recording));
    PipelineRig rig;
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    EXPECT_FALSE(pipeline.Open(recording.path));
    EXPECT_EQ(rig.messages.Taken(), std::vector<std::string>{"WrongPasswordString"});
    EXPECT_FALSE(pipeline.IsOpen());
    EXPECT_EQ(pipeline.Files(), nullptr);
}

// Pairs the coding the payloads are really made with and the class the file claims, so that a
// decoder is found but cannot make pictures from what it gets.
struct SilentDecoderCase {
    const char* what;
    VideoCoding coding;
    qsf::Guid videoClass;
};

TEST(DecodingPipeline, SeeksAndJobsOfADecoderThatGivesNoPicturesEnd)
{
    const SilentDecoderCase cases[] = {
        // The first frame passes the program's check; the decoder's session
        // cannot open with it and its Decode returns at once.
        {"Decode ends at once", VideoCoding::Mpeg4, qsfgen::VideoGuidOf(VideoCoding::Mjpeg)},
        // The maker's decoder takes the frames and never gives a picture:
        // its drain gives up waiting at each end of the frames.
        {"pictures owed for ever", VideoCoding::Mpeg4, qsfgen::VideoGuidOf(VideoCoding::MakerH264)},
    };
    for (const SilentDecoderCase& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratedRecording recording;
        RecordingRequest request;
        // The tuple assignment also wraps the plain class of the case into the request's optional.
        std::tie(request.coding, request.videoClass) = std::tie(c.coding, c.videoClass);
        ASSERT_TRUE(MakeRecording(request, recording));
        PipelineRig rig;
        Watchdog watchdog(60);
        DecodingPipeline pipeline(rig.Services());
        ASSERT_TRUE(pipeline.Open(recording.path));
        pipeline.SeekPreviews(kNine + 400);
        ExpectPreviews(pipeline, recording, {-1, -1, -1, -1, -1, -1, -1});
        // A job must end as well when its pictures never come. Its slot then stays unfilled, which
        // is how a caller can tell this from a finished job.
        pipeline.RunJob({kNine + 600, kNine + 800});
        EXPECT_FALSE(pipeline.JobSlot(0).filled);
        pipeline.Close();
    }
}

struct PasswordCase {
    const char* what;
    VideoCoding coding;
    std::uint8_t protection;
    std::optional<std::string> typed; // nothing: the question is cancelled
};

// The recorder's guard flag alone (its protected camera), and a payload key
// made from the password over scrambled payloads.
const PasswordCase kPasswords[] = {
    {"guarded, right password", VideoCoding::Mjpeg, qsf::kProtectPassword, "1234"},
    {"guarded, wrong password", VideoCoding::Mjpeg, qsf::kProtectPassword, "4321"},
    {"guarded, empty password", VideoCoding::Mjpeg, qsf::kProtectPassword, ""},
    {"guarded, question cancelled", VideoCoding::Mjpeg, qsf::kProtectPassword, std::nullopt},
    {"key from the password, right", VideoCoding::Mpeg4, qsf::kProtectKeyFromPassword | qsf::kProtectScramble, "1234"},
    {"key from the password, wrong", VideoCoding::Mpeg4, qsf::kProtectKeyFromPassword | qsf::kProtectScramble, "123"},
};

TEST(DecodingPipeline, AProtectedRecordingOpensWithItsPasswordOnly)
{
    for (const PasswordCase& c : kPasswords) {
        SCOPED_TRACE(c.what);
        RecordingRequest request;
        request.coding = c.coding;
        request.protection = c.protection;
        request.password = "1234";
        GeneratedRecording recording;
        ASSERT_TRUE(MakeRecording(request, recording));
        PipelineRig rig;
        // The first member says whether the question was answered. An empty text with true is
        // therefore an answer, and a wrong one, while false stands for cancelling.
        rig.prompter.password = {c.typed.has_value(), c.typed.value_or(""), {}};
        Watchdog watchdog(60);
        DecodingPipeline pipeline(rig.Services());
        // An empty optional never equals a text, so the cancelled case counts as not right without
        // a test of its own.
        const bool right = c.typed == "1234";
        EXPECT_EQ(pipeline.Open(recording.path), right);
        EXPECT_EQ(pipeline.IsOpen(), right);
        EXPECT_EQ(pipeline.PasswordCancelled(), !c.typed);
        if (right) {
            ExpectPreviews(pipeline, recording, {0, 1, 2, 3, 4, 5, 6});
            EXPECT_TRUE(rig.messages.Taken().empty());
            continue;
        }
        EXPECT_EQ(pipeline.Files(), nullptr);
        // Cancelling is kept apart from a wrong answer: it raises no count and posts no message,
        // whereas a wrong or empty password does both once.
        EXPECT_EQ(pipeline.WrongPasswordCount(), c.typed ? 1 : 0);
        EXPECT_EQ(rig.messages.Taken(), c.typed ? std::vector<std::string>{"WrongPasswordString"}
                                                : std::vector<std::string>{});
        // The next attempt, with the right password, opens it.
        rig.prompter.password = {true, "1234", {}};
        // The same pipeline object is used again, so a failed Open must leave nothing behind that
        // spoils the next one.
        ASSERT_TRUE(pipeline.Open(recording.path)) << ::testing::PrintToString(rig.messages.Taken());
        ExpectPreviews(pipeline, recording, {0, 1, 2, 3, 4, 5, 6});
    }
}

TEST(DecodingPipeline, AJobFillsEverySlotOfItsTimesCopiesIncluded)
{
    PipelineRig rig;
    Watchdog watchdog(60);
    DecodingPipeline pipeline(rig.Services());
    GeneratedRecording recording;
    ASSERT_TRUE(MakeRecording(RecordingRequest{}, recording));
    ASSERT_TRUE(pipeline.Open(recording.path));
    // Two slots ask for the same time. Picture 3 lies at 3 * 200 = 600 and has to reach both of
    // them, and picture 4 at 800 fills the third.
    pipeline.RunJob({kNine + 600, kNine + 600, kNine + 800});
    const std::vector<int> expected = {3, 3, 4};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("job slot " + std::to_string(i));
        EXPECT_TRUE(pipeline.JobSlot(i).filled);
        EXPECT_GT(Psnr(pipeline.JobSlot(i).rgb, ReferenceRgb(recording.pictures[static_cast<std::size_t>(expected[i])])),
                  kMatch);
    }
    // The job named three times, so the slot after them must not take part.
    EXPECT_FALSE(pipeline.JobSlot(3).inPlay);
    // The previews come back after a job.
    pipeline.SeekPreviews(kNine);
    ExpectPreviews(pipeline, recording, {0, 1, 2, 3, 4, 5, 6});
}

struct RefusedFile {
    const char* what;
    std::size_t size;
    const char* message;
};

TEST(DecodingPipeline, FilesThatAreNoRecordingsAreRefused)
{
    // The two sizes lie on either side of a limit: 1000 bytes of 'x' are refused with one message,
    // and a single byte more gets far enough to be refused with another.
    for (const RefusedFile& c : {RefusedFile{"1000 bytes", 1000, "WrongFileString"},
                                 RefusedFile{"1001 bytes of nothing", 1001, "CannotfindString"}}) {
        SCOPED_TRACE(c.what);
        const std::string path = "C:\\QarnTech\\small.qsf";
        const auto host = qarn::platform::Volumes::Instance().ResolvePath(path, qarn::platform::Access::Write);
        ASSERT_TRUE(host);
        std::filesystem::create_directories(host->parent_path());
        qarn::test::WriteFile(*host, std::string(c.size, 'x'));
        PipelineRig rig;
        DecodingPipeline pipeline(rig.Services());
        EXPECT_FALSE(pipeline.Open(path));
        EXPECT_EQ(rig.messages.Taken(), std::vector<std::string>{c.message});
    }
    PipelineRig rig;
    DecodingPipeline pipeline(rig.Services());
    // A path with no file behind it also makes Open fail, but without any message.
    EXPECT_FALSE(pipeline.Open("C:\\QarnTech\\missing.qsf"));
    EXPECT_TRUE(rig.messages.Taken().empty());
}

} // namespace
