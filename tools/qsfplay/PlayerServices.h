#pragma once

// What the player gives the engine in place of the application: the main
// thread's queue of posted calls, window timers ticked by the main loop, a
// view and a prompter that print what they are told.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/SlotTime.h"
#include "Viewer/playback/StdTimer.h"
#include "Viewer/playback/engine/UiThread.h"
#include "tools/qsfplay/CallQueue.h"
#include "Viewer/state/ViewServices.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace qarn::qsfplay {

using qarn::engine::IUiThread;

class PrintingView : public ViewServices {
public:
    explicit PrintingView(std::ostream& out) : m_out(out) {}
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        m_out << "view " << message << ' ' << wParam << ' ' << lParam << '\n';
    }
    int SelectedChannel() const override { return 0; }
    ViewRect SkinVideoArea() const override { return {}; }
    bool HasTimeLine() const override { return false; }
    void SetTimeLineRowTitle(int, const std::string&) override {}
    std::string ApplicationName() const override { return "qsfplay"; }
    void NoteSkippedDamage(int channel, const std::string& text) override
    {
        m_out << "damage " << channel << ' ' << text << '\n';
    }

private:
    std::ostream& m_out;
};

// Message boxes are printed (a question is answered No) and those that
// ask nothing counted as errors; the password dialog takes the next line
// of the passwords, and is cancelled when there is none.
class PrintingPrompter : public qarn::platform::Prompter {
public:
    PrintingPrompter(std::ostream& out, IUiThread& ui, std::istream* passwords)
        : m_out(out), m_ui(ui), m_passwords(passwords)
    {
    }
    int MessageBox(const std::string& text, const std::string&, unsigned style) override
    {
        m_out << "message " << text << '\n';
        if ((style & qarn::platform::MB_YESNO) != qarn::platform::MB_YESNO)
            ++m_errors;
        return qarn::platform::IDNO;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        m_ui.Post([this, text = std::move(text), caption = std::move(caption), style] {
            MessageBox(text, caption, style);
        });
    }
    qarn::platform::PasswordEntry AskPassword(int) override
    {
        std::string line;
        if (!m_passwords || !std::getline(*m_passwords, line))
            return {};
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return {true, line, ""};
        return {true, line.substr(0, tab), line.substr(tab + 1)};
    }
    int Errors() const { return m_errors; }

private:
    std::ostream& m_out;
    IUiThread& m_ui;
    std::istream* m_passwords;
    int m_errors = 0;
};

// "hh:mm:ss.mmm" of a time, "d" after it in the repeated hour.
std::string TimeText(SlotTime t);

} // namespace qarn::qsfplay
