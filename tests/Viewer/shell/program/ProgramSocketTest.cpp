// Other programs and later starts drive the running QarnViewer through its
// single-instance socket, also while a dialog of the view is open.

#include "ProgramSteps.h"
#include "ViewerProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace qarn::test {
namespace {

// A form start that sets the first viewer password, on an archive.
void StartForm(ViewerProgram& viewer, const QStringList& arguments)
{
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    ASSERT_NO_FATAL_FAILURE(StartFormWithPassword(viewer, arguments));
}

// A socket line whose handling opens the protected camera's password
// question is answered "1" once the question is: an asker that waits gets
// that reply, one that gave up meanwhile gets none, and either way the
// viewer lives on and serves the next line.
TEST(ProgramSocket, ALineThatOpensADialogIsAnsweredAfterTheDialog)
{
    // The asker gives up at once, or waits for the reply.
    for (const bool patient : {false, true}) {
        SCOPED_TRACE(patient);
        ViewerProgram viewer(patient ? "socket-dialog-patient" : "socket-dialog");
        // Camera 3 alone: its files are protected by "1234". Search asks for
        // it; cancelled, the next opening asks again.
        ASSERT_NO_FATAL_FAILURE(StartForm(viewer, {"2024-01-05", "09:00:10", "03"}));
        ASSERT_EQ(viewer.Ask("click 1033"), "ok");
        ASSERT_FALSE(viewer.WaitForModal().empty());
        ASSERT_EQ(viewer.Ask("click cancel"), "ok");
        ASSERT_TRUE(viewer.WaitForNoModal());

        // A go-to-start within a second of the last command is dropped (and
        // answered; the dropped one counts as a command too): sent again a
        // second later until one opens the question.
        const int patienceMs = patient ? ViewerProgram::kWaitMs : 300;
        std::future<std::string> reply;
        for (int attempt = 0; attempt < 20; ++attempt) {
            reply = std::async(std::launch::async, [&] { return viewer.HandOff("0x560c 0 0", patienceMs); });
            // Either the question opens, or the dropped line is answered.
            while (viewer.Ask("modal").empty() &&
                   reply.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            }
            if (!viewer.Ask("modal").empty())
                break;
            reply.get();
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        ASSERT_FALSE(viewer.Ask("modal").empty());
        if (!patient) {
            EXPECT_FALSE(viewer.Grab("socket_line_password_question").empty());
            reply.wait();
        }
        ASSERT_EQ(viewer.Ask("type videoEdit 1234"), "ok");
        ASSERT_EQ(viewer.Ask("click ok"), "ok");
        ASSERT_TRUE(viewer.WaitForNoModal());
        EXPECT_EQ(reply.get(), patient ? "1" : "<no reply>");
        ASSERT_TRUE(viewer.Running()) << viewer.StandardError();
        EXPECT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
        EXPECT_EQ(viewer.HandOff("22030 0 0"), "1"); // Pause: still served
        EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
    }
}

// A second start's time that comes while the first start still asks for
// the viewer password is kept and acted on once the view is up.
TEST(ProgramSocket, ASecondStartDuringThePasswordQuestionIsActedOnAfterIt)
{
    ViewerProgram viewer("hand-off-waits");
    ASSERT_NO_FATAL_FAILURE(viewer.WriteArchive(4));
    viewer.UseFormLayout();
    ASSERT_TRUE(viewer.Start());
    ASSERT_EQ(viewer.WaitForModal(), "Welcome to Viewer !");
    EXPECT_EQ(viewer.StartSecond({"2024-01-05", "09:00:10", "02"}), 0);
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("text prompt", "Enter the password again to confirm."));
    ASSERT_NO_FATAL_FAILURE(EnterPassword(viewer, "1234"));
    ASSERT_TRUE(viewer.WaitFor("probe ready", "1"));
    // Channel 2 alone, at the handed-over moment.
    EXPECT_TRUE(viewer.WaitFor("probe shownChannels", "1"));
    EXPECT_EQ(viewer.Ask("probe screenMode"), "1");
    EXPECT_EQ(viewer.Stop(), 0) << viewer.StandardError();
}

} // namespace
} // namespace qarn::test
