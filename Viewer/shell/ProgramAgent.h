#pragma once
// A line protocol that lets a test drive the running program as a person
// would: find a widget, click it, type into it, read its text or state, and
// save what a window shows. It listens only when the environment names its
// socket (QARN_TEST_AGENT=<path>), on a user-only local socket whose peers
// must run as the same user; a normal start never opens it.
//
// Each request is one line, each reply one line (no line breaks inside).
// Requests are served on the user-interface thread, also while a modal
// dialog runs its own loop, and a click or key only posts its events, so a
// request that opens a dialog is answered at once.
//
//   windows               visible top-level windows: "title" entries, '\t'-separated
//   modal                 the title of the active modal dialog ("@<class>"
//                         when it has none), empty for none
//   resizable [<sel>]     1 when the window of the widget (or the active
//                         modal dialog) may be resized, else 0; "none"
//   find <sel>            1 when a visible widget matches, else 0
//   text <sel>            its text (label, line edit, button, window title;
//                         a list's rows, '\t'-separated)
//   current <sel>         a list's current row
//   enabled <sel>         1 or 0; "none" when nothing matches
//   checked <sel>         1 or 0 for a button
//   click <sel>           clicks it (posted); "ok" or "none"
//   clickat <sel> <x> <y> a left click at that point of it (posted; a list
//                         or other scroll area gets it on its viewport)
//   type <sel> <text>     focuses it and types the text, one key per character
//   clear <sel>           empties a line edit
//   key <sel> <name>      one key: Return, Escape, Tab, Backspace, Space
//   grab <path> [<sel>]   saves the active modal dialog (or the widget, or
//                         the main window with an open popup menu drawn
//                         over it) as a PNG; "ok" or "failed"
//   probe <name>          a value the program registered (AddProbe)
//
// A selector <sel> is matched, in the active modal dialog first, then in the
// active window and then in every visible window, against the widget's object name, a button's text
// (without '&'), or a window title; "@Class" narrows it to a class name
// ("@QLineEdit" is the first line edit), and "<sel>#N" takes the N-th match.
// A selector never holds spaces: write them as '_' ("Save_Clip"); a name
// with '_' is tried as it stands first.

#include <QObject>

#include <functional>
#include <map>
#include <string>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace qarn::shell {

class ProgramAgent : public QObject {
public:
    // Listens when QARN_TEST_AGENT is set; does nothing otherwise.
    explicit ProgramAgent(QObject* parent = nullptr);
    ~ProgramAgent() override;

    bool Listening() const { return m_server != nullptr; }

    // Named values a test may read ("probe <name>").
    void AddProbe(const std::string& name, std::function<std::string()> probe);

    // The answer to one request line (exposed for tests of the protocol).
    std::string Answer(const std::string& line);

private:
    void Accept();
    void Serve(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    std::map<std::string, std::function<std::string()>> m_probes;
};

// The widget a selector names, or nullptr.
QWidget* FindAgentWidget(const std::string& selector);

} // namespace qarn::shell
