/*
 * Tests the recording object without a window, on recordings made for each case. A helper builds
 * the services and the image library, makes the recording and opens it, with an optional password
 * queued for the prompt. The tests then check which controls the recording's length and size
 * allow, and how a password prompt turns out.
 */
#include "PipelineFixture.h"

#include "Clarifex/ui/core/PostProcessor.h"
#include "Platform/Folders.h"
#include "TestEnvironment.h"
#include "Viewer/playback/QsfFormat.h"

#include <gtest/gtest.h>

using namespace clarifextest;
using namespace qarn::clarifex;

namespace {

struct Opened {
    PipelineRig rig;
    IplLibrary library;
    // Stays null when the recording could not be made, so tests check it before use. Declared
    // last, it is destroyed first, while the services and the library it was built with still
    // exist.
    std::unique_ptr<PostProcessor> recording;

    explicit Opened(const RecordingRequest& request, std::optional<std::string> typed = std::nullopt)
    {
        qarn::platform::SetProgramFolder(qarn::test::BinFolder());
        library.Load();
        GeneratedRecording generated;
        if (!MakeRecording(request, generated))
            return;
        // Must be set before Open, which may ask for the password.
        rig.prompter.password = {typed.has_value(), typed.value_or(""), {}};
        recording = std::make_unique<PostProcessor>(rig.Services(), library, nullptr);
        recording->Open(generated.path);
    }
};

} // namespace

TEST(ClarifexRecording, SeekBarAndDeinterlaceFollowTheRecording)
{
    struct Case {
        const char* what;
        int frames;
        int width;
        int height;
        bool seekBar;
        bool deinterlace;
    };
    // The window has seven previews, so seven frames leave nothing to seek to and an eighth
    // switches the bar on. Of these sizes, deinterlacing is allowed for 704 x 576 and not for 352
    // x 288 or the single field of 240 rows.
    const Case cases[] = {
        {"seventh frame at the last time", 7, 352, 288, false, false},
        {"eight frames", 8, 352, 288, true, false},
        {"D1 frame", 8, 704, 576, true, true},
        {"720 x 240 field", 8, 720, 240, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(60);
        RecordingRequest request;
        request.frames = c.frames;
        request.width = c.width;
        request.height = c.height;
        Opened opened(request);
        ASSERT_TRUE(opened.recording && opened.recording->IsOpen());
        PostProcessor& shown = *opened.recording;
        EXPECT_EQ(shown.Range().enabled, c.seekBar);
        EXPECT_EQ(shown.DeinterlaceAllowed(), c.deinterlace);
        // A filter that is not allowed returns false, and so does a seek while the bar is off.
        EXPECT_EQ(shown.Process(kDeinterlace), c.deinterlace);
        EXPECT_EQ(shown.Seek(ScrollCode::LineRight), c.seekBar);
        // Every other button works on every size.
        for (int id : {kMedian, kSmoothConvolution, kSharpenConvolution, kGaussian, kGray, kSharpen, kAutoContrast,
                       kAdaptiveDenoise, kReset})
            EXPECT_TRUE(shown.Process(id)) << id;
    }
}

TEST(ClarifexRecording, StoredDigestOfZeroTakesAnyPassword)
{
    Watchdog watchdog(60);
    RecordingRequest request;
    request.coding = qsfgen::VideoCoding::Mjpeg;
    request.protection = qsf::kProtectPassword;
    request.password = ""; // its digest is 0
    Opened opened(request, "anything");
    ASSERT_TRUE(opened.recording);
    EXPECT_TRUE(opened.recording->IsOpen());
    EXPECT_EQ(opened.recording->WrongPasswords(), 0);
    EXPECT_TRUE(opened.rig.messages.Taken().empty());
}
