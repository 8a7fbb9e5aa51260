/*
 * Copies the recordings of several cameras over one span of a day, in three stages. AddPeriods
 * turns the cameras and the span into entries, PrepareOwnCopy makes sources and destinations of
 * them, and a BackupWorker copies these while the caller waits on DonePoster. From the first stage
 * on, each way out of RunOwnCopy goes through its finish helper, which cleans the staging folder,
 * prints the result code and chooses the exit code. The options are expected to have passed
 * ParseOwnCopyLine, since the first camera is read without a test.
 */
#include "tools/qsfexport/OwnCopyCommand.h"
#include "tools/qsfexport/CommandPrompter.h"

#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BackupWorker.h"
#include "Viewer/export/ExportResult.h"
#include "Viewer/export/OwnCopyRun.h"
#include "Viewer/export/PasswordGate.h"

#include <array>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>

namespace qsfexport {

using namespace qarn::exporting;

const char* const kOwnUsage =
    "       qsfexport --kind own --drive L --date YYYYMMDD --cameras 1,2,3 --from hh:mm --to hh:mm\n"
    "                 --out <Windows folder> [--password P]\n";

namespace {

// The command line's prompter, saying each time a password is asked.
class OwnCopyPrompter : public CommandPrompter {
public:
    // The base class keeps its stream private, so a second reference to the same stream is held
    // here.
    OwnCopyPrompter(std::optional<std::string> password, std::ostream& messages)
        : CommandPrompter(std::move(password), messages), m_messages(messages)
    {
    }
    qarn::platform::PasswordEntry AskPassword(int mode) override
    {
        // Written before the base class answers, so a repeated question shows up as well, although
        // the password is handed out only once and later calls get an empty entry.
        m_messages << "password asked\n";
        return CommandPrompter::AskPassword(mode);
    }

private:
    std::ostream& m_messages;
};

// Waits for the worker's "done".
class DonePoster : public IBackupPoster {
public:
    void PostBackupMessage(uint32_t message) override
    {
        // The flag is set under the mutex that Wait holds while testing it, so a "done" posted
        // before Wait begins is not lost. Other messages wake the waiter too, but its condition
        // sends it back to sleep. The flag is never reset, so each run needs its own poster.
        std::lock_guard lock(m_mutex);
        if (message == kBackupDone)
            m_done = true;
        m_condition.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [&] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
};

bool ParseClock(const std::string& text, int& hour, int& minute)
{
    // The tail catches anything after the minutes: 12:30 fills two fields, while 12:30x and 12:305
    // fill three and are refused. Hour and minute may already be overwritten when this returns
    // false; the parser then gives up on the whole line.
    char tail = 0;
    return std::sscanf(text.c_str(), "%2d:%2d%c", &hour, &minute, &tail) == 2 && hour >= 0 && hour < 24 &&
           minute >= 0 && minute < 60;
}

} // namespace

bool WantsOwnCopy(const std::vector<std::string>& args)
{
    // Writing the bound as i + 1 keeps it right for an empty list, where size() - 1 would wrap
    // around to a huge number.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--kind" && args[i + 1] == "own")
            return true;
    return false;
}

std::optional<OwnCopyOptions> ParseOwnCopyLine(const std::vector<std::string>& args, std::string* error)
{
    OwnCopyOptions o;
    bool from = false, to = false;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            *error = "missing value of " + name;
            return std::nullopt;
        }
        const std::string& value = args[i + 1];
        char tail = 0;
        // The empty branch accepts the pair that selected this command. Without it, "--kind own"
        // would end as a bad option, as any other kind does.
        if (name == "--kind" && value == "own") {
        } else if (name == "--drive" && value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]))) {
            o.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        } else if (name == "--date" && value.size() == 8 &&
                   std::sscanf(value.c_str(), "%4d%2d%2d%c", &o.year, &o.month, &o.day, &tail) == 3) {
        } else if (name == "--cameras") {
            std::istringstream list(value);
            // Cameras keep the order given, and a second --cameras adds to the list. "1,,3" is
            // refused because the empty item holds no number, and "3x" because the x fills tail. A
            // comma at the very end yields no further item and is accepted.
            for (std::string item; std::getline(list, item, ',');) {
                int camera = 0;
                if (std::sscanf(item.c_str(), "%d%c", &camera, &tail) != 1 || camera < 1 || camera > kCopyCameras) {
                    *error = "bad camera " + item;
                    return std::nullopt;
                }
                o.cameras.push_back(camera);
            }
        } else if (name == "--from" && ParseClock(value, o.fromHour, o.fromMinute)) {
            from = true;
        } else if (name == "--to" && ParseClock(value, o.toHour, o.toMinute)) {
            to = true;
        } else if (name == "--out" && !value.empty()) {
            o.out = value;
        } else if (name == "--password") {
            o.password = value;
        } else {
            *error = "bad option " + name + " " + value;
            return std::nullopt;
        }
    }
    // Midnight is a valid time with hour and minute both 0, so from and to need flags of their
    // own, while a zero drive or year can stand for "not given".
    if (!o.drive || !o.year || o.cameras.empty() || !from || !to || o.out.empty()) {
        *error = "--drive, --date, --cameras, --from, --to and --out are needed";
        return std::nullopt;
    }
    return o;
}

int RunOwnCopy(const OwnCopyOptions& options, std::ostream& out, std::ostream& messages)
{
    auto& volumes = qarn::platform::Volumes::Instance();
    OwnCopyPrompter prompter(options.password, messages);
    AcceptedPasswords accepted;
    OwnCopySetup setup;
    setup.volumes = &volumes;
    setup.stagingRoot = StagingRoot(volumes);
    setup.onlyDrive = options.drive;
    // The callback refers to accepted and prompter, which are declared earlier and live to the end
    // of the run. Every check uses the same set of accepted passwords and the same prompter.
    setup.mayCut = [&](const std::string& path) { return CheckRecordingPassword(path, accepted, prompter, nullptr); };

    // Both ends take the same date, so a span cannot run past midnight.
    const CopySpan span{{options.year, options.month, options.day, options.fromHour, options.fromMinute},
                        {options.year, options.month, options.day, options.toHour, options.toMinute}};
    std::vector<std::string> entries;
    std::array<int, kCopyCameras> flags{};
    // Counted from 0 here: cameras 1,2,3 become 0,1,2.
    std::vector<int> checked;
    for (int camera : options.cameras)
        checked.push_back(camera - 1);
    // The result line, then the files written; nothing stays staged.
    auto finish = [&](ExportResult result, const std::vector<std::string>& written = {}) {
        // If the staging root resolves to no real folder, the cleaning is skipped and the result
        // is still printed.
        if (const auto root = volumes.ResolvePath(setup.stagingRoot))
            CleanStaging(*root);
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", result);
        out << code << '\n';
        for (const std::string& file : written)
            out << file << '\n';
        // Only a result of 0 counts as success. A run that left out recordings for a wrong
        // password lists the files it copied and still exits with 1.
        return result == 0 ? 0 : 1;
    };
    const AddOutcome added = AddPeriods(entries, flags, checked, span);
    if (added != AddOutcome::Added) {
        messages << AddOutcomeText(added) << '\n';
        return finish(kAbandoned);
    }

    const std::string destination = RunDestination(options.out, false);
    const PreparedOwnCopy prepared = PrepareOwnCopy(setup, entries, destination, false);
    // A wrong password does not end the run by itself. Whatever sources remain are still copied,
    // and the refusal is reported in the final result code.
    if (prepared.wrongPassword)
        messages << "Incorrect Password. Retry Again.\n";
    if (!prepared.ok)
        return finish(kNoTarget);
    if (prepared.sources.empty()) {
        messages << NoDataText(options.cameras.front() - 1) << '\n';
        return finish(prepared.wrongPassword ? kNoPassword : kNoRecording);
    }

    // The copy itself is the backup's worker's, as the page hands it over.
    CBackupBaseclass base;
    // The poster, like base and prompter, is declared before the worker that uses it, so it is
    // destroyed after the worker.
    DonePoster poster;
    BackupWorker worker(base, prompter, poster);
    BackupJob job;
    // The lists are copied into the job because the destinations are needed again for the final
    // output.
    job.sources = prepared.sources;
    job.destinations = prepared.destinations;
    if (!worker.Start(std::move(job)))
        return finish(kFailed);
    // Reached only once the worker has started. Waiting for "done" and then joining makes sure the
    // worker has ended before its outcome is read and finish clears the staged files.
    poster.Wait();
    worker.Join();
    if (!base.m_bBurnOk.load())
        return finish(kNoTarget);
    return finish(prepared.wrongPassword ? kNoPassword : 0, prepared.destinations);
}

} // namespace qsfexport
