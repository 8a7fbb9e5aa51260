/*
 * Builds a complete archive in a staging folder and moves it to the drive folder once every file
 * has been written. GenerateArchive copies the plan and points the copy's drive at the staging
 * folder, so the writers below it need not know about staging. RecordingJobs shares the recordings
 * out to worker threads; after they are joined, the index, log and point-of-sale files are written
 * one after another on the calling thread. The report is filled as the steps succeed, so after a
 * failure it may hold part of the counts.
 */
#include "tools/qsfgen/ArchiveGenerator.h"

#include "tools/qsfgen/ArchiveStaging.h"
#include "tools/qsfgen/DayFilesMaker.h"
#include "tools/qsfgen/RecordingMaker.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qsfgen {
namespace {

// Writes every planned recording, one per job; the first failure stops all
// jobs.
class RecordingJobs {
public:
    explicit RecordingJobs(const SamplePlan& plan) : m_plan(plan), m_folder(DayFolderOf(plan, plan.options.drive)) { }

    // Runs on a worker thread: nothing may escape it.
    void Run() noexcept
    {
        try {
            // The atomic increment gives each recording to exactly one worker. Every worker that
            // ends normally takes one number past the end: with 3 recordings and 2 workers the
            // counter stops at 5.
            for (size_t job = m_nextJob++; job < m_plan.recordings.size() && !m_failed; job = m_nextJob++) {
                const RecordingPlan& recording = m_plan.recordings[job];
                std::string error;
                if (!WriteRecording(m_plan, recording, m_folder / RecordingNameOf(recording), error)) {
                    Fail(error);
                    return;
                }
                ++m_written;
            }
        } catch (const std::exception& failure) {
            // An exception leaving a thread's function would end the whole program, so it is
            // turned into an ordinary failure here.
            Fail(failure.what());
        }
    }

    bool Failed() const { return m_failed; }
    // Returns a reference without taking the lock, so call it after the workers are joined.
    const std::string& Error() const { return m_error; }
    int Written() const { return m_written; }

private:
    void Fail(const std::string& error)
    {
        std::lock_guard lock(m_errorMutex);
        // Keeps the first message when several workers fail at nearly the same time. The other
        // workers see the flag before their next recording; one already being written is finished.
        if (!m_failed) {
            m_error = error;
            m_failed = true;
        }
    }

    // Held by reference: the plan must outlive the jobs and stay unchanged while they run.
    const SamplePlan& m_plan;
    const std::filesystem::path m_folder;
    std::atomic<size_t> m_nextJob{0};
    std::atomic<int> m_written{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_errorMutex;
    std::string m_error;
};

bool WriteWholeArchive(const SamplePlan& plan, const std::string& logKey, int threads, GeneratorReport& report,
                       std::string& error)
{
    RecordingJobs jobs(plan);
    {
        std::vector<std::jthread> workers;
        // No more workers than recordings: 8 threads for 3 recordings gives 3. The inner max keeps
        // the upper bound at 1 for an empty plan, because std::clamp needs its bounds in order.
        const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(plan.recordings.size())));
        for (int i = 0; i < count; ++i) {
            workers.emplace_back([&jobs] { jobs.Run(); });
        }
    }   // every worker is joined here
    if (jobs.Failed()) {
        error = jobs.Error();
        return false;
    }
    report.recordings = jobs.Written();
    if (!WriteDayIndexFiles(plan, plan.options.drive, error) || !WriteDayLog(plan, plan.options.drive, logKey, error)
        || !WritePosFiles(plan, plan.options.drive, error)) {
        return false;
    }
    report.dayIndexFiles = static_cast<int>(plan.cameras.size());
    report.posFiles = static_cast<int>(std::count_if(plan.recordings.begin(), plan.recordings.end(),
                                                     [](const RecordingPlan& r) { return r.withPointOfSale; }));
    return true;
}

} // namespace

bool GenerateArchive(const SamplePlan& plan, const std::string& logKey, int threads, GeneratorReport& report,
                     std::string& error)
{
    SamplePlan staged = plan;
    staged.options.drive = PrepareStagingFolder(plan.options.drive, error);
    if (staged.options.drive.empty()) {
        return false;
    }
    if (!WriteWholeArchive(staged, logKey, threads, report, error)
        || !PublishStagedArchive(staged.options.drive, plan.options.drive, error)) {
        // Reached after a failed write as well as a failed move; on success PublishStagedArchive
        // has already removed the folder.
        RemoveStagingFolder(staged.options.drive);
        return false;
    }
    return true;
}

} // namespace qsfgen
