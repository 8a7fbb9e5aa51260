// The export run as a page starts it: result codes, where files go (staged,
// then moved into a day folder under the target), what is asked, and that a
// refused or failed export leaves nothing half-written behind.

#include "ExportFixture.h"

#include "Platform/Volumes.h"
#include "Viewer/common/Encryption.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qarn::exporting;
using namespace exporttest;

namespace {

// Runs whole exports from two short recordings on C: to a target on E: and checks the result code,
// the files on both drives and the messages shown. The fixture builds the drives and recordings
// anew for each test, and the tests then call the export through an object attached to a page
// whose prompter is scripted. An export first writes into the staging folder and then moves the
// file, so the tests look at both places: a finished or refused run leaves staging empty, while a
// failed move leaves the file there.
constexpr const char* kPattern = "E:\\QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";

class PartialSaveRun : public testing::Test {
protected:
    void SetUp() override
    {
        roots = UseDrives({{'C', 3}, {'E', 2}, {'F', 5}});
        MakeRecording("C:\\QarnTech\\Qarn\\20240105\\09000001.qsf", 50, 10);
        // The second recording starts ten seconds after the first. Each holds 50 frames 40 ms
        // apart and so ends at 1.960 s, which leaves a gap between them that a span can cross.
        QsfRecordingLayout later;
        later.startSecond = 10;
        MakeRecording("C:\\QarnTech\\Qarn\\20240105\\09001001.qsf", 50, 10, later);
        files = {{"C:\\QarnTech\\Qarn\\20240105\\09000001.qsf", At(9, 0, 0), At(9, 0, 1, 960)},
                 {"C:\\QarnTech\\Qarn\\20240105\\09001001.qsf", At(9, 0, 10), At(9, 0, 11, 960)}};
        save.Attach(&page, 1);
    }

    // The staging folder lies on C:, apart from the target drive, so a file left behind by a
    // failed move shows up here and not in the listing of E:.
    std::vector<std::string> Staged() const { return FilesBelow(roots[0] / "VTemp"); }

    std::vector<fs::path> roots;
    std::vector<RecordingFile> files;
    RecordingPage page;
    CPartialSave save;
};

TEST_F(PartialSaveRun, ResultCodes)
{
    const auto mpeg = ExportKind::MpegStream;
    const auto qsf = ExportKind::PartialRecording;
    // The time in an expected name is that of the key frame where the copy begins, not the time
    // asked for. With key frames 400 ms apart, a start at 09:00:01 falls back to 800 ms and gives
    // 09-00-00.800, while the second file of that span begins at its own first frame,
    // 09-00-10.000.
    struct {
        const char* name;
        std::vector<RecordingFile> files;
        std::string target;
        SlotTime from, to;
        ExportKind kind;
        ExportResult result;
        std::vector<std::string> written; // below E:
        std::vector<std::string> asked;
    } const cases[] = {
        {"no files", {}, kPattern, At(9, 0, 0), At(9, 0, 1), qsf, kNoRecording, {}, {}},
        {"every file outside the span", files, kPattern, At(10, 0, 0), At(10, 0, 1), qsf, kNoRecording, {}, {}},
        {"a disc with no free space reported", files, "F:\\QarnTech\\x", At(9, 0, 0), At(9, 0, 1), qsf, kNoTarget,
         {}, {}},
        {"MPEG-4 as a stream warns and writes nothing", files, kPattern, At(9, 0, 0), At(9, 0, 1), mpeg, kAbandoned,
         {},
         {"Warning : If MPEG-4 video is exported to a .MPG file, the .MPG file will be unplayable.\nOnly MPEG-1 "
          "video may be exported to .MPG file."}},
        {"the same as a partial recording", files, kPattern, At(9, 0, 0), At(9, 0, 1), qsf, 0,
         {"QarnTech/5-1-2024/09-00-00.000-01.QSF"}, {}},
        {"a span over two files", files, kPattern, At(9, 0, 1), At(9, 0, 11), qsf, 0,
         {"QarnTech/5-1-2024/09-00-00.800-01.QSF", "QarnTech/5-1-2024/09-00-10.000-01.QSF"}, {}},
        {"a span past the last file", files, kPattern, At(9, 0, 11), At(9, 0, 30), qsf, kDataEnded,
         {"QarnTech/5-1-2024/09-00-10.800-01.QSF"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is emptied before each case, because the listing below is compared as a whole
        // and files of an earlier case would count as written by this one.
        fs::remove_all(roots[1]);
        fs::create_directories(roots[1]);
        RecordingPage fresh;
        CPartialSave run;
        run.Attach(&fresh, 1);
        EXPECT_EQ(run.ExportClip(c.files, c.target, c.from, c.to, c.kind, 0), c.result);
        EXPECT_EQ(FilesBelow(roots[1]), c.written);
        EXPECT_EQ(fresh.prompter.MessageTexts(), c.asked);
        EXPECT_TRUE(Staged().empty()) << "the staging folder is emptied";
    }
    fs::remove_all(roots[1]);
    fs::create_directories(roots[1]);
    // An empty file list has to be refused before any day folder or still is created.
    EXPECT_EQ(save.ExportStills({}, kPattern, At(9, 0, 0), 5, ExportKind::JpegStills, 0), kNoRecording);
    EXPECT_TRUE(FilesBelow(roots[1]).empty()) << "the disk is untouched";
}

TEST_F(PartialSaveRun, ProtectedRecordingsNeedTheirPassword)
{
    QsfRecordingLayout guarded;
    guarded.protection = 0x80;
    guarded.passwordDigest = CEncryption::Crc32("1234", 4);
    // This replaces the first recording under the same path. The second stays unprotected, but the
    // one-second span does not reach it, so the password decides the whole run.
    MakeRecording("C:\\QarnTech\\Qarn\\20240105\\09000001.qsf", 50, 10, guarded);
    page.prompter.AnswerRecordingPasswords({{false, "", ""}});
    EXPECT_EQ(save.ExportClip(files, kPattern, At(9, 0, 0), At(9, 0, 1), ExportKind::PartialRecording, 0),
              kNoPassword);
    EXPECT_EQ(page.prompter.MessageTexts(), std::vector<std::string>{"Incorrect password!!!"});
    EXPECT_TRUE(FilesBelow(roots[1]).empty());

    // The same export object is used again after the refusal, so a cancelled question must not
    // block a later run with the right password.
    page.prompter.AnswerRecordingPasswords({{true, "1234", ""}});
    EXPECT_EQ(save.ExportClip(files, kPattern, At(9, 0, 0), At(9, 0, 1), ExportKind::PartialRecording, 0), 0u);
    EXPECT_EQ(FilesBelow(roots[1]).size(), 1u);
}

TEST_F(PartialSaveRun, AFailedMoveEndsTheExportAndKeepsTheStagedFile)
{
    // The final name is taken by a folder: the move cannot happen.
    fs::create_directories(roots[1] / "QarnTech" / "5-1-2024" / "09-00-00.000-01.QSF");
    const ExportResult r =
        save.ExportClip(files, kPattern, At(9, 0, 0), At(9, 0, 1), ExportKind::PartialRecording, 0);
    // The code is tested for one flag, since a failed move may be reported together with others.
    EXPECT_TRUE(Has(r, kNoTarget)) << std::hex << r;
    // The folder that blocks the name is still there, so this listing has to count files and not
    // folders.
    EXPECT_TRUE(FilesBelow(roots[1]).empty()) << "no half-copied file";
    EXPECT_EQ(Staged(), std::vector<std::string>{"09-00-00.000-01.QSF"}) << "nothing lost";
}

TEST_F(PartialSaveRun, MissingRequiredObjectWritesNoFile)
{
    const auto host = *qarn::platform::Volumes::Instance().ResolvePath(files[0].path);
    std::string bytes = qarn::test::ReadFile(host);
    // The length 4 is needed because the tag begins with zero bytes, and a plain literal would end
    // at once as an empty string. Changing the tag hides the video property object while all
    // lengths and offsets stay as they were.
    bytes.replace(bytes.find(std::string("\x00\x00\xF2\xFF", 4)), 4, std::string("\x00\x00\xEE\xFF", 4));
    qarn::test::WriteFile(host, bytes);
    EXPECT_EQ(save.ExportClip(files, kPattern, At(9, 0, 0), At(9, 0, 1), ExportKind::PartialRecording, 0),
              kAbandoned);
    EXPECT_EQ(page.prompter.MessageTexts(), std::vector<std::string>{"Video Property Object Error!!!"});
    EXPECT_TRUE(FilesBelow(roots[1]).empty());
    EXPECT_TRUE(Staged().empty());
}

} // namespace
