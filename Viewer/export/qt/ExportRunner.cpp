/*
 * Runs a job on a worker thread and carries its calls back to the thread the runner lives on. The
 * job sees the runner as its page, and OnUi does the carrying: progress and counts are queued and
 * forgotten, while questions hold the worker until their answer is there. The job's result returns
 * as one last queued call, which joins the thread before it reports the end.
 */
#include "Viewer/export/qt/ExportRunner.h"

#include "Platform/ThreadStart.h"

#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>


namespace qarn::exportqt {

ExportRunner::ExportRunner(platform::Prompter& prompter, ExportCallbacks callbacks, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_callbacks(std::move(callbacks))
{
}

ExportRunner::~ExportRunner()
{
    // The job uses this object until it returns, so the thread has to end before the members go.
    if (m_thread.joinable())
        m_thread.join();
}

template <typename F>
void ExportRunner::OnUi(F&& f, bool wait)
{
    // A call already on the runner's thread is run directly; queueing it and waiting would block
    // the very thread that has to answer.
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // The caller goes on at once, so what f captures must be held by value. Only the waiting form
    // below may capture references to the caller's locals.
    if (!wait) {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
        return;
    }
    // The worker waits on a lock and condition of its own rather than on a
    // blocking queued connection, so that the answer written on the
    // user-interface thread is handed over in an order every checker of
    // threads sees (Qt's own wait is invisible to the thread sanitizer).
    struct Done {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    // Shared by both threads, so the lock and condition outlive whichever side leaves first.
    auto done = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        this,
        [call = std::forward<F>(f), done]() mutable {
            // Runs before the lock is taken, so a long question holds nothing but the waiting
            // worker.
            call();
            std::lock_guard lock(done->lock);
            done->done = true;
            done->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(done->lock);
    // The condition is tested under the lock first, so an answer given before the wait begins is
    // not missed.
    done->changed.wait(lock, [&done] { return done->done; });
}

bool ExportRunner::Start(std::function<exporting::ExportResult(exporting::IExportPage&)> job)
{
    // The thread stays joinable after the job returns, until the queued end has been handled, so a
    // second start in that gap is refused too.
    if (m_thread.joinable())
        return false;
    m_thread = platform::StartThread([this, job = std::move(job)] {
        const exporting::ExportResult result = job(*this);
        OnUi(
            [this, result] {
                // The worker has nothing left to do after queueing this call, so the join is
                // short. It comes before the callback, which therefore finds Running() false and
                // sees everything the job wrote.
                if (m_thread.joinable())
                    m_thread.join();
                if (m_callbacks.finished)
                    m_callbacks.finished(result);
            },
            false);
    });
    return true;
}

void ExportRunner::SetProgress(int percent)
{
    if (m_callbacks.progress)
        OnUi([this, percent] { m_callbacks.progress(percent); }, false);
}

int64_t ExportRunner::DiscFreeKilobytes()
{
    // With no callback set the disc counts as having no room.
    int64_t free = 0;
    if (m_callbacks.discFreeKilobytes)
        OnUi([this, &free] { free = m_callbacks.discFreeKilobytes(); }, true);
    return free;
}

bool ExportRunner::FillWhenFull()
{
    bool fill = false;
    if (m_callbacks.fillWhenFull)
        OnUi([this, &fill] { fill = m_callbacks.fillWhenFull(); }, true);
    return fill;
}

// The runner passes itself as the prompter, so what the burn asks reaches the user through OnUi.
// Without a callback the burn counts as failed.
bool ExportRunner::BurnStaged(const std::vector<std::string>& staged, const std::vector<std::string>& targets)
{
    // The burn runs here, on the export's worker, until the disc is written.
    return m_callbacks.burnStaged && m_callbacks.burnStaged(*this, staged, targets);
}

void ExportRunner::StillsStarted(int total)
{
    if (m_callbacks.stillsStarted)
        OnUi([this, total] { m_callbacks.stillsStarted(total); }, false);
}

void ExportRunner::StillSaved()
{
    if (m_callbacks.stillSaved)
        OnUi([this] { m_callbacks.stillSaved(); }, false);
}

void ExportRunner::StillsEnded()
{
    if (m_callbacks.stillsEnded)
        OnUi([this] { m_callbacks.stillsEnded(); }, false);
}

int ExportRunner::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    int answer = platform::IDCANCEL;
    OnUi([&] { answer = m_prompter.MessageBox(text, caption, style); }, true);
    return answer;
}

void ExportRunner::PostMessageBox(std::string text, std::string caption, unsigned style)
{
    m_prompter.PostMessageBox(std::move(text), std::move(caption), style);
}

platform::PasswordEntry ExportRunner::AskPassword(int mode)
{
    platform::PasswordEntry entry;
    OnUi([&] { entry = m_prompter.AskPassword(mode); }, true);
    return entry;
}

} // namespace qarn::exportqt
