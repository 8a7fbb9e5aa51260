// The engine's reports and questions: queued to the dialog's thread; the
// questions block only the worker that asks them.

#include "Trovix/ui/DlgMsearch.h"

#include "Trovix/ui/DlgSaveImage.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Viewer/skin/dialogs/Processing.h"

#include "Platform/Prompter.h"
#include "Platform/Volumes.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

namespace qarn::trovix {

namespace {

// Carries the engine's calls over to the dialog's thread. Reports are wrapped in closures and
// posted through m_calls, so the caller goes on without waiting; questions go through
// m_questions.Ask, which hands back the user's answer. The closures capture their arguments by
// value, because the caller's references may be gone when they run. Widgets, m_timers, m_scan and
// m_items are touched only inside these closures.
QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

void CDlgMsearch::SetTimer(SearchTimer timer)
{
    m_calls.Post([this, timer] {
        // A pending timer of the same id is replaced.
        QTimer*& shot = m_timers[timer];
        // The lookup inserts a null pointer for a timer not used before. shot refers to that map
        // slot, so the new QTimer is kept and reused by later calls.
        if (!shot) {
            shot = new QTimer(this);
            shot->setSingleShot(true);
            connect(shot, &QTimer::timeout, this, [this, timer] { OnTimer(timer); });
        }
        // Starting a running timer restarts it: two calls 60 ms apart give one OnTimer, 100 ms
        // after the second.
        shot->start(100);
    });
}

void CDlgMsearch::ShowMessage(SearchMessage id, const std::string& text)
{
    // The caller's text is shown for Fixed and for an id that has no string of its own; otherwise
    // the table's string replaces it.
    const std::string shown = id == SearchMessage::Fixed || TrovixString(int(id)).empty() ? text : TrovixString(int(id));
    const unsigned style = id == SearchMessage::Saved ? 0x40u : platform::MB_OK;
    m_calls.Post([this, shown, style] { m_parts.prompter.MessageBox(shown, TrovixString(5118), style); });
}

std::optional<std::string> CDlgMsearch::AskFilePassword()
{
    return m_questions.Ask<std::optional<std::string>>(
        [this]() -> std::optional<std::string> {
            if (m_parts.askFilePassword)
                return m_parts.askFilePassword();
            const platform::PasswordEntry entry = m_parts.prompter.AskPassword(1);
            if (!entry.ok)
                return std::nullopt;
            // An empty password that was confirmed comes back as an empty string, distinct from
            // the nullopt of a cancelled question.
            return entry.video;
        },
        std::nullopt);
}

int CDlgMsearch::AskDaylight()
{
    return m_questions.Ask<int>(
        [this] {
            const int answer = m_parts.prompter.MessageBox(kDaylightQuestion, "Confirm", platform::MB_YESNO);
            // 1 means yes; any other answer gives 2, the same value as the one passed to Ask
            // below.
            return answer == platform::IDYES ? 1 : 2;
        },
        2);
}

std::optional<SaveImageChoice> CDlgMsearch::AskSaveImagePath(const std::string& defaultName)
{
    return m_questions.Ask<std::optional<SaveImageChoice>>(
        [this, defaultName]() -> std::optional<SaveImageChoice> {
            if (m_parts.askSaveImage)
                return m_parts.askSaveImage(defaultName);
            DlgSaveImage dialog(this, m_parts.prompter, platform::Volumes::Instance(), defaultName,
                [this](const std::string& key) { return SkinText(key); });
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return SaveImageChoice { dialog.Path(), dialog.Extension() == "BMP" };
        },
        std::nullopt);
}

bool CDlgMsearch::AskYesNo(const std::string& question)
{
    return m_questions.Ask<bool>(
        [this, question] {
            return m_parts.prompter.MessageBox(question, TrovixString(5118), platform::MB_YESNO) == platform::IDYES;
        },
        false);
}

bool CDlgMsearch::HasDefaultPrinter()
{
    return false;
}

void CDlgMsearch::ShowScanProgress(int percent)
{
    m_calls.Post([this, percent] {
        // The first report creates the window; later ones only move its bar.
        if (!m_scan) {
            m_scan = new CProcessing(
                { QString::fromStdString(SkinText("Process")), QString::fromStdString(SkinText("Setting")) }, this);
            m_scan->setObjectName("c4035");
            m_scan->show();
            m_scan->move(geometry().center() - m_scan->rect().center());
        }
        m_scan->SetPos(percent);
    });
}

// A scan that reached its time shows 100 for half a second; the GUI thread
// goes on meanwhile.
void CDlgMsearch::CloseScanProgress()
{
    m_calls.Post([this] {
        QPointer<CProcessing> scan = m_scan;
        // Cleared at once, so that a new scan starting during the half second opens its own window
        // instead of reusing the one about to go. The QPointer turns null if the window is
        // destroyed earlier.
        m_scan = nullptr;
        if (!scan)
            return;
        if (scan->Pos() == 100)
            QTimer::singleShot(500, scan, [scan] { scan->deleteLater(); });
        else
            scan->deleteLater();
    });
}

void CDlgMsearch::AddResultRow(const ResultRow& row)
{
    m_calls.Post([this, row] {
        auto* list = static_cast<QTreeWidget*>(Control(4006));
        auto* item = new QTreeWidgetItem(list, { Q(row.start), Q(row.end), Q(row.comment) });
        (void)item;
        // Row and record are appended in the same closure, so list row i always belongs to
        // m_items[i]. DeleteAllResultRows clears both together for the same reason.
        m_items.push_back(row.item);
    });
}

void CDlgMsearch::DeleteAllResultRows()
{
    m_calls.Post([this] {
        static_cast<QTreeWidget*>(Control(4006))->clear();
        m_items.clear();
    });
}

void CDlgMsearch::SetTimeText(const std::string& text)
{
    m_calls.Post([this, text] {
        auto* edit = static_cast<QLineEdit*>(Control(4002));
        // setText would clear a selection and move the cursor even for an equal text, so an
        // unchanged time is left alone.
        if (edit->text() != Q(text))
            edit->setText(Q(text));
    });
}

} // namespace qarn::trovix
