// The copy and burn worker without a window: what it copies, how a cancel
// ends it, and what it posts when it cannot burn.

#include "Viewer/export/BackupWorker.h"

#include "Platform/Volumes.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "Viewer/export/BurnEngineDll.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace qarn::exporting {
namespace {

namespace fs = std::filesystem;

// Keeps posted messages in the order they came. The lock covers both the append and the read, and
// Messages returns a copy, so a test can compare the result while a worker thread may still post.
class RecordingPoster : public IBackupPoster {
public:
    void PostBackupMessage(uint32_t message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }
    std::vector<uint32_t> Messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::vector<uint32_t> m_messages;
};

class BackupWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test::MakeTempFolder("worker");
        fs::create_directories(root / "C");
        fs::create_directories(root / "E");
        // The variable has to be set before Reload, or the shared Volumes instance would still
        // hold the earlier drives. E is given type 2 (removable); C is given no type.
        setenv("QARN_DRIVES", ("C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2").c_str(), 1);
        platform::Volumes::Instance().Reload();
        base.m_pBurnDll = &dll;
    }

    fs::path root;
    test::ScriptedPrompter prompter;
    RecordingPoster poster;
    // Declared before base, which keeps a raw pointer to it, so it is destroyed after base.
    CBurnEngineDll dll;
    CBackupBaseclass base;
};

TEST_F(BackupWorkerTest, CopiesWholeFilesWithTheirTimes)
{
    test::WriteFile(root / "C/a/1.qsf", std::string(3 << 20, 'a'));
    test::WriteFile(root / "C/a/1.inx", "index");
    // Thirty hours back, so a copy stamped with the time of copying could not pass the comparison
    // below.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(root / "C/a/1.qsf", old);
    BackupWorker worker(base, prompter, poster);
    BackupJob job;
    job.sources = {"C:\\a\\1.qsf", "C:\\a\\1.inx"};
    // Paired with sources by index. SetUp made only the root of E, so the folders below it have to
    // come from the worker.
    job.destinations = {"E:\\qarntech\\qarn\\a\\1.qsf", "E:\\qarntech\\qarn\\a\\1.inx"};
    ASSERT_TRUE(worker.Start(job));
    worker.Join();
    EXPECT_FALSE(worker.Busy());
    EXPECT_EQ(base.m_bBurnOk.load(), 1);
    EXPECT_EQ(poster.Messages(), (std::vector<uint32_t>{kBackupDone}));
    EXPECT_EQ(test::ReadFile(root / "E/qarntech/qarn/a/1.qsf"), test::ReadFile(root / "C/a/1.qsf"));
    EXPECT_EQ(fs::last_write_time(root / "E/qarntech/qarn/a/1.qsf"), old);
    EXPECT_EQ(test::ReadFile(root / "E/qarntech/qarn/a/1.inx"), "index");
    EXPECT_TRUE(prompter.MessageTexts().empty());
}

TEST_F(BackupWorkerTest, CancelRemovesTheFileInProgressAndEnds)
{
    {
        std::ofstream big(root / "C/big.qsf", std::ios::binary);
        // Seeking to 512 << 20 and writing one byte gives a file of 536,870,913 bytes without
        // writing the rest, so the copy has plenty left to do when the cancel comes. The inner
        // block closes the stream before the worker starts.
        big.seekp(512 << 20);
        big.put('x');
    }
    test::WriteFile(root / "C/small.qsf", "small");
    BackupWorker worker(base, prompter, poster);
    BackupJob job;
    job.sources = {"C:\\small.qsf", "C:\\big.qsf"};
    job.destinations = {"E:\\small.qsf", "E:\\big.qsf"};
    ASSERT_TRUE(worker.Start(job));
    // Nothing waits between Start and this call, so the cancel may land before, during or after
    // the small file. The checks below therefore allow small.qsf to be absent or whole, but
    // big.qsf must be gone. A cancelled job still posts kBackupDone.
    worker.CancelCopy();
    worker.Join();
    EXPECT_FALSE(worker.Busy());
    EXPECT_EQ(base.m_bBurnOk.load(), 0);
    EXPECT_EQ(poster.Messages(), (std::vector<uint32_t>{kBackupDone}));
    EXPECT_FALSE(fs::exists(root / "E/big.qsf"));
    for (const auto& entry : fs::directory_iterator(root / "E"))
        EXPECT_EQ(entry.path().filename(), "small.qsf") << "only whole files stay";
    if (fs::exists(root / "E/small.qsf")) {
        EXPECT_EQ(test::ReadFile(root / "E/small.qsf"), "small");
    }
}

TEST_F(BackupWorkerTest, FailuresAreSaidAndPosted)
{
    struct Case {
        BackupMode mode;
        const char* source;
        std::vector<uint32_t> posted;
        const char* text;
    };
    // Both modes end with kBackupDone; a burn that cannot start posts kBackupFailed ahead of it,
    // and the order is compared too.
    const Case cases[] = {
        {BackupMode::Copy, "C:\\missing.qsf", {kBackupDone}, "Unable to copy C:\\missing.qsf to E:\\x.qsf."},
        {BackupMode::Burn, "C:\\missing.qsf", {kBackupFailed, kBackupDone}, "Initializing NorVatBurn.dll functions failed"},
    };
    for (const Case& c : cases) {
        // A new prompter and poster for each case, so the texts and messages of the copy case
        // cannot show up in the burn case.
        test::ScriptedPrompter said;
        RecordingPoster posted;
        BackupWorker worker(base, said, posted);
        BackupJob job;
        job.mode = c.mode;
        job.sources = {c.source};
        job.destinations = {"E:\\x.qsf"};
        ASSERT_TRUE(worker.Start(job));
        worker.Join();
        EXPECT_EQ(base.m_bBurnOk.load(), 0);
        EXPECT_EQ(posted.Messages(), c.posted);
        EXPECT_EQ(said.MessageTexts(), (std::vector<std::string>{c.text}));
        EXPECT_FALSE(worker.Busy());
    }
}

} // namespace
} // namespace qarn::exporting
