#pragma once
// A Prompter for tests: answers from lists given in advance and records
// every question in order. Message boxes answer IDOK once their list is
// used up; a password dialog with no answer left is cancelled. Safe to call
// from several threads (PostMessageBox may come from workers).

#include "Platform/Prompter.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::test {

class ScriptedPrompter : public platform::Prompter {
public:
    enum class Kind { MessageBox, PostedMessageBox, RecordingPassword, ViewerPassword };

    struct Question {
        Kind kind;
        std::string text;    // message text; empty for the password dialogs
        std::string caption; // message caption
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
        return m_messageAnswers.size() + m_passwordAnswers.size() + m_viewerAnswers.size();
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
    std::vector<Question> m_asked;
};

} // namespace qarn::test
