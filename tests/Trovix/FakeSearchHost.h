/*
 * Plays the dialog's side of a search: what the engine reports is appended to public lists, and
 * what it asks is answered from queues that the test fills beforehand. One lock guards the
 * recording, and a condition variable wakes a test that waits for the engine's threads. Since the
 * lists are public, a test that reads them while the engine runs should do so inside WaitUntil,
 * whose condition is checked under the lock.
 */
#pragma once
// A search host that records what the engine asks of its dialog and answers
// the questions from a script.

#include "Trovix/engine/ISearchHost.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trovixtest {

using namespace qarn::trovix;

class FakeSearchHost : public ISearchHost {
public:
    // Only records the request; no timer ever fires from here, so a test has to act on it itself.
    void SetTimer(SearchTimer timer) override
    {
        std::lock_guard lock(m_lock);
        timers.push_back(timer);
        m_changed.notify_all();
    }
    // Waits (with a watchdog) until `count` timers of the kind were set.
    bool WaitForTimer(SearchTimer timer, size_t count = 1)
    {
        // Counts all timers of the kind set so far, not those set since the call. Waiting for a
        // second one therefore needs a count of 2. Returns false after 60 seconds.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return size_t(std::count(timers.begin(), timers.end(), timer)) >= count;
        });
    }
    template <typename Done>
    bool WaitUntil(Done done)
    {
        // The condition runs with the lock held, so it may read the lists directly but must not
        // call Count or another locking method, as the mutex is not recursive.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), done);
    }
    void Notify()
    {
        // For conditions on state outside this class, or on lists whose recording wakes nobody,
        // such as progress. Taking the lock keeps the wake-up from falling between a waiter's
        // check and its sleep.
        std::lock_guard lock(m_lock);
        m_changed.notify_all();
    }
    size_t Count(SearchTimer timer)
    {
        std::lock_guard lock(m_lock);
        return size_t(std::count(timers.begin(), timers.end(), timer));
    }
    void ShowMessage(SearchMessage id, const std::string& text) override
    {
        std::lock_guard lock(m_lock);
        messages.push_back({id, text});
        m_changed.notify_all();
    }
    std::optional<std::string> AskFilePassword() override
    {
        std::lock_guard lock(m_lock);
        ++passwordQuestions;
        // An empty queue means no password. An entry may also be empty, so a script can refuse
        // first and answer later.
        if (passwords.empty())
            return std::nullopt;
        std::optional<std::string> answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    int AskDaylight() override
    {
        std::lock_guard lock(m_lock);
        ++daylightQuestions;
        return daylightAnswer;
    }
    std::optional<SaveImageChoice> AskSaveImagePath(const std::string& defaultName) override
    {
        std::lock_guard lock(m_lock);
        saveDefaultNames.push_back(defaultName);
        if (savePaths.empty())
            return std::nullopt;
        std::optional<SaveImageChoice> answer = savePaths.front();
        savePaths.pop_front();
        return answer;
    }
    bool AskYesNo(const std::string& question) override
    {
        std::lock_guard lock(m_lock);
        questions.push_back(question);
        // Without a scripted answer the reply is no.
        const bool yes = !yesNoAnswers.empty() && yesNoAnswers.front();
        if (!yesNoAnswers.empty())
            yesNoAnswers.pop_front();
        return yes;
    }
    bool HasDefaultPrinter() override { return printer; }
    void ShowScanProgress(int percent) override
    {
        {
            // The lock is released before the hook runs, so the hook may call the locking methods
            // of this host.
            std::lock_guard lock(m_lock);
            progress.push_back(percent);
        }
        if (onScanProgress)
            onScanProgress();
    }
    void CloseScanProgress() override
    {
        std::lock_guard lock(m_lock);
        // Marks the closing in the same list, so that its place after the percentages can be
        // checked: 50, 100, -1.
        progress.push_back(-1);
    }
    bool HasResultList() const override { return resultList; }
    void AddResultRow(const ResultRow& row) override
    {
        std::lock_guard lock(m_lock);
        rows.push_back(row);
        m_changed.notify_all();
    }
    void DeleteAllResultRows() override
    {
        std::lock_guard lock(m_lock);
        // Rows show what the list holds now, unlike the other lists, which keep the whole history.
        rows.clear();
    }
    void SetTimeText(const std::string& text) override
    {
        std::lock_guard lock(m_lock);
        timeText = text;
    }

    struct Message {
        SearchMessage id;
        std::string text;
    };

    std::vector<SearchTimer> timers;
    std::vector<Message> messages;
    std::deque<std::optional<std::string>> passwords;
    int passwordQuestions = 0;
    int daylightQuestions = 0;
    int daylightAnswer = 1;
    std::vector<int> progress;
    // Runs on the reader thread at each step of a scan, as the dialog would
    // go on meanwhile.
    std::function<void()> onScanProgress;
    bool resultList = true;
    std::vector<ResultRow> rows;
    std::string timeText;
    std::deque<std::optional<SaveImageChoice>> savePaths;
    std::vector<std::string> saveDefaultNames;
    std::deque<bool> yesNoAnswers;
    std::vector<std::string> questions;
    bool printer = true;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// Polls, with a watchdog, for a state that leaves no event to wait for
// (a pause).
template <typename Done>
bool Eventually(Done done)
{
    // 6,000 rounds of 10 ms make a limit of about 60 seconds. The condition is called without a
    // lock, so it must do its own synchronising.
    for (int i = 0; i < 6000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asks once more, so a state reached during the last sleep still counts.
    return done();
}

} // namespace trovixtest
