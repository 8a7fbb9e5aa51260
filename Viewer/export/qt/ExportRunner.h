#pragma once
// Runs one export of a save page on a worker thread the page owns, so that
// the page's window stays alive without a message pump: progress and the
// picture count reach the page by queued calls; questions (password, no
// space, the MPEG-4 warning) go to the page's prompter as blocking calls on
// the user-interface thread, with no lock held; the end comes back queued.

#include "Platform/Prompter.h"
#include "Viewer/export/PartialSave.h"

#include <QObject>

#include <functional>
#include <thread>

namespace qarn::exportqt {

// The page's side of a running export, called on the user-interface thread.
struct ExportCallbacks {
    std::function<void(int percent)> progress;
    std::function<void(int total)> stillsStarted;
    std::function<void()> stillSaved;
    std::function<void()> stillsEnded;
    std::function<void(exporting::ExportResult result)> finished;
    std::function<int64_t()> discFreeKilobytes;
    std::function<bool()> fillWhenFull;
    // Called on the export's worker: burns the staged files to the disc.
    std::function<bool(platform::Prompter& prompter, const std::vector<std::string>& staged,
                       const std::vector<std::string>& targets)>
        burnStaged;
};

class ExportRunner : public QObject, public exporting::IExportPage, private platform::Prompter {
public:
    ExportRunner(platform::Prompter& prompter, ExportCallbacks callbacks, QObject* parent = nullptr);
    ~ExportRunner() override; // joins the worker

    // Starts `job` (given this runner as its page) on the worker; false while
    // one runs.
    bool Start(std::function<exporting::ExportResult(exporting::IExportPage&)> job);
    bool Running() const { return m_thread.joinable(); }

    // IExportPage, on the worker.
    platform::Prompter& Prompter() override { return *this; }
    void SetProgress(int percent) override;
    int64_t DiscFreeKilobytes() override;
    bool FillWhenFull() override;
    bool BurnStaged(const std::vector<std::string>& staged, const std::vector<std::string>& targets) override;
    void StillsStarted(int total) override;
    void StillSaved() override;
    void StillsEnded() override;

private:
    // Prompter, on the worker: each a blocking call to the user-interface thread.
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void PostMessageBox(std::string text, std::string caption, unsigned style) override;
    platform::PasswordEntry AskPassword(int mode) override;

    template <typename F>
    void OnUi(F&& f, bool wait);

    platform::Prompter& m_prompter;
    ExportCallbacks m_callbacks;
    std::thread m_thread;
};

} // namespace qarn::exportqt
