#pragma once
// A Prompter for tests: answers from lists given in advance and records
// every question in order. Message boxes answer IDOK once their list is
// used up; a password dialog with no answer left is cancelled. Safe to call
// from several threads (PostMessageBox may come from workers).

#include "Platform/Prompter.h"

#include <deque>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::test {

class ScriptedPrompter : public platform::Prompter {
public:
    enum class Kind { MessageBox, PostedMessageBox, RecordingPassword, ViewerPassword, Folder, Printer };

    struct Question {
        Kind kind;
        std::string text;    // message text, the folder picker's prompt; empty for the password dialogs
        std::string caption; // message or folder picker caption
        unsigned style = 0;  // message style
        int mode = 0;        // password dialog mode
        bool savePassword = false;
    };

    void AnswerMessageBoxes(std::vector<int> answers)
    {
        std::lock_guard lock(m_mutex);
        m_messageAnswers.insert(m_messageAnswers.end(), answers.begin(), answers.end());
    }
    void AnswerRecordingPasswords(std::vector<platform::PasswordEntry> answers)
    {
        std::lock_guard lock(m_mutex);
        m_passwordAnswers.insert(m_passwordAnswers.end(), answers.begin(), answers.end());
    }
    void AnswerViewerPasswords(std::vector<platform::ViewerPasswordAnswer> answers)
    {
        std::lock_guard lock(m_mutex);
        m_viewerAnswers.insert(m_viewerAnswers.end(), answers.begin(), answers.end());
    }

    // Folders the picker returns in turn; nullopt cancels it. A folder that
    // the picker's rule refuses cannot be chosen: that turn cancels too.
    void AnswerFolders(std::vector<std::optional<std::string>> answers)
    {
        std::lock_guard lock(m_mutex);
        m_folderAnswers.insert(m_folderAnswers.end(), answers.begin(), answers.end());
    }
    // Printers the print dialog returns in turn; nullopt (or no answer left) cancels it.
    void AnswerPrinters(std::vector<std::optional<platform::PrinterChoice>> answers)
    {
        std::lock_guard lock(m_mutex);
        m_printerAnswers.insert(m_printerAnswers.end(), answers.begin(), answers.end());
    }
    // Every folder picker request, in order (its rule can be asked again).
    std::vector<platform::FolderRequest> FolderRequests() const
    {
        std::lock_guard lock(m_mutex);
        return m_folderRequests;
    }

    std::vector<Question> Asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    // The texts of the message boxes shown (posted ones included), in order.
    std::vector<std::string> MessageTexts() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> texts;
        for (const Question& q : m_asked) {
            if (q.kind == Kind::MessageBox || q.kind == Kind::PostedMessageBox)
                texts.push_back(q.text);
        }
        return texts;
    }
    // Answers given in the script but never asked for.
    size_t UnusedAnswers() const
    {
        std::lock_guard lock(m_mutex);
        return m_messageAnswers.size() + m_passwordAnswers.size() + m_viewerAnswers.size() + m_folderAnswers.size() +
               m_printerAnswers.size();
    }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({Kind::MessageBox, text, caption, style});
        return Pop(m_messageAnswers, platform::IDOK);
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({Kind::PostedMessageBox, std::move(text), std::move(caption), style});
    }
    platform::PasswordEntry AskPassword(int mode) override
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({Kind::RecordingPassword, {}, {}, 0, mode});
        return Pop(m_passwordAnswers, platform::PasswordEntry{});
    }
    platform::ViewerPasswordAnswer AskViewerPassword(int mode, bool savePassword) override
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({Kind::ViewerPassword, {}, {}, 0, mode, savePassword});
        return Pop(m_viewerAnswers, platform::ViewerPasswordAnswer{});
    }
    std::optional<std::string> ChooseFolder(const platform::FolderRequest& request) override
    {
        std::optional<std::string> answer;
        {
            std::lock_guard lock(m_mutex);
            m_asked.push_back({Kind::Folder, request.prompt, request.caption, 0});
            m_folderRequests.push_back(request);
            answer = Pop(m_folderAnswers, std::optional<std::string>{});
        }
        if (answer && !(request.accepts && request.accepts(*answer)))
            return std::nullopt;
        return answer;
    }

    std::optional<platform::PrinterChoice> ChoosePrinter() override
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({Kind::Printer, {}, {}, 0});
        return Pop(m_printerAnswers, std::optional<platform::PrinterChoice>{});
    }

private:
    template <typename T> static T Pop(std::deque<T>& answers, T whenEmpty)
    {
        if (answers.empty())
            return whenEmpty;
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    mutable std::mutex m_mutex;
    std::deque<int> m_messageAnswers;
    std::deque<platform::PasswordEntry> m_passwordAnswers;
    std::deque<platform::ViewerPasswordAnswer> m_viewerAnswers;
    std::deque<std::optional<std::string>> m_folderAnswers;
    std::deque<std::optional<platform::PrinterChoice>> m_printerAnswers;
    std::vector<platform::FolderRequest> m_folderRequests;
    std::vector<Question> m_asked;
};

} // namespace qarn::test
