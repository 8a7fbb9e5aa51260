/*
 * Stands in for the user and the machine in window tests. The prompter writes down what it is
 * asked and takes its answers from queues that the test fills beforehand; an empty queue mostly
 * means a cancelled dialog. The free functions map the drive letters to test folders, find a
 * recording there, save window pictures and compare byte buffers. UseArchiveDrives has to run
 * before program code resolves a D: path such as the one FirstRecording returns.
 */
#include "ClarifexRig.h"

#include "Platform/Volumes.h"
#include "TestEnvironment.h"

#include <QDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace clarifextest {

int ScriptedClarifexPrompter::MessageBox(const std::string& text, const std::string&, unsigned)
{
    {
        std::lock_guard lock(m_lock);
        m_messages.push_back(text);
    }
    // The lock guards the message list alone and is released by now. With no answer queued the box
    // counts as confirmed with OK.
    if (messageAnswers.empty())
        return qarn::platform::IDOK;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

void ScriptedClarifexPrompter::PostMessageBox(std::string text, std::string, unsigned)
{
    // Only the text is recorded. A posted box takes no entry from messageAnswers, so tests must
    // not queue one for it.
    std::lock_guard lock(m_lock);
    m_messages.push_back(std::move(text));
}

std::optional<std::string> ScriptedClarifexPrompter::AskOpenFile(QWidget*, const std::string&)
{
    // An empty queue and a queued nullopt both read as a cancelled dialog.
    if (files.empty())
        return std::nullopt;
    auto answer = files.front();
    files.pop_front();
    return answer;
}

std::optional<std::string> ScriptedClarifexPrompter::AskSaveFile(QWidget* parent, const std::string& defaultName,
                                                                 const std::string& filter, const std::string&)
{
    saveDefaults.push_back(defaultName);
    // Open, save and folder questions share one queue, so a test must queue its answers in the
    // order the questions come.
    return AskOpenFile(parent, filter);
}

std::optional<std::string> ScriptedClarifexPrompter::ChooseFolder(const qarn::platform::FolderRequest& request)
{
    folderRequests.push_back(request);
    return AskOpenFile(nullptr, {});
}

bool ScriptedClarifexPrompter::AskPrinter(QWidget*, QPrinter& printer)
{
    if (pdfPath.empty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    return true;
}

int ScriptedClarifexPrompter::RunDialog(QDialog& dialog)
{
    if (dialogs.empty())
        return QDialog::Rejected;
    // The script leaves the queue before it runs, so a dialog opened from inside it gets the next
    // script.
    auto script = std::move(dialogs.front());
    dialogs.pop_front();
    dialog.show();
    return script(dialog);
}

std::vector<std::string> ScriptedClarifexPrompter::Taken()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_messages, {});
}

std::filesystem::path ArchiveDrive()
{
    return CLARIFEX_ARCHIVE "/D";
}

void UseArchiveDrives()
{
    // Drive C: is a new temporary folder, so files written there do not touch the archive.
    const auto c = qarn::test::MakeTempFolder("drive-c");
    const std::string drives = "C=" + c.string() + ";D=" + ArchiveDrive().string();
    ::setenv("QARN_DRIVES", drives.c_str(), 1);
    // The reload has to follow setenv, so that the new drive list is there to be read.
    qarn::platform::Volumes::Instance().Reload();
}

std::string FirstRecording(int channel)
{
    const auto day = ArchiveDrive() / "QarnTech" / "Qarn" / "20240105";
    std::vector<std::string> names;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d.qsf", channel);
    for (const auto& entry : std::filesystem::directory_iterator(day)) {
        const std::string name = entry.path().filename().string();
        // A name has six characters and then the channel: channel 3 looks for "03.qsf", which
        // makes 12 in all.
        if (name.size() == 12 && name.substr(6) == suffix)
            names.push_back(name);
    }
    // A directory is listed in no fixed order, so sorting is what makes the first name the same on
    // each run.
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : "D:\\QarnTech\\Qarn\\20240105\\" + names.front();
}

void Screenshot(QWidget& window, const std::string& name)
{
    const auto folder = qarn::test::BinFolder().parent_path() / "screenshots" / "clarifex";
    std::filesystem::create_directories(folder);
    window.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

std::size_t Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Buffers of different sizes count as wholly different: 3 bytes against 5 give 5.
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

} // namespace clarifextest
