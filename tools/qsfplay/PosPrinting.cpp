/*
 * Runs a PosReader for one channel and stands in for both the list and the view it talks to. The
 * reader's selections and its open message are posted to the user-interface thread, where the kept
 * lines are looked up and printed and the site gets its command. A list number ties each selection
 * to the lines it was made for.
 */
#include "tools/qsfplay/PosPrinting.h"

#include "Platform/Messages.h"
#include "Viewer/playback/windows/ReaderPosWindow.h"
#include "Viewer/playback/windows/SitePosLink.h"

#include <ostream>

namespace qarn::qsfplay {
namespace {

using namespace qarn::engine;
using namespace qarn::playback;

class PrintingPosWindow final : public ReaderPosWindow, private PosListView, private ViewMessages {
public:
    PrintingPosWindow(PlaybackEngine& engine, int channel, IUiThread& ui, std::ostream& out)
        : m_engine(engine)
        , m_channel(channel)
        , m_ui(ui)
        , m_out(out)
        , m_site(engine.Site(channel))
        , m_reader(PosReaderServices{engine.State(), engine.Words().paceAdjustment, engine.Services().clock, *this,
              m_site, *this})
    {
    }

private:
    PosReader& Reader() override { return m_reader; }
    const PosReader& Reader() const override { return m_reader; }

    // The list: lines arrive on the user-interface thread, selections from
    // the reader thread and are printed there.
    // A selection posted for an earlier file's list is dropped.
    void SetLines(const std::vector<std::string>& lines) override
    {
        m_lines = lines;
        // Selections still queued for the previous list stop matching from here on. The number is
        // atomic because PostSelection reads it on another thread.
        ++m_listNumber;
    }
    void PostSelection(int line) override
    {
        // The number is taken when posting and compared when the call runs: a selection posted
        // under list 3 prints nothing once list 4 is set, even if its index fits the new lines.
        m_ui.Post([this, line, listNumber = m_listNumber.load()] {
            if (listNumber == m_listNumber && line >= 0 && line < static_cast<int>(m_lines.size()))
                m_out << "pos " << m_channel << ' ' << m_lines[static_cast<size_t>(line)] << '\n';
        });
    }
    void PlaceAndShow(const ViewRect&) override { }
    void HideList() override { }
    void SetHighlight(bool) override { }

    // The view's part: the channel's first line makes it open and playing.
    intptr_t SendViewMessage(uint32_t, uintptr_t, intptr_t) override { return 1; }
    void PostViewMessage(uint32_t message, uintptr_t, intptr_t) override
    {
        if (message != qarn::platform::WM_FILE_OPEN_AND_COMMAND)
            return;
        m_ui.Post([this] {
            m_out << "first " << m_channel << " pos\n";
            CClientSite& site = m_engine.Site(m_channel);
            site.NoteFirstPicture();
            // The play mode is read when the call runs, so a change made after posting counts.
            site.ExecuteCommand(m_engine.State().playMode.load(), 0);
        });
    }

    PlaybackEngine& m_engine;
    const int m_channel;
    IUiThread& m_ui;
    std::ostream& m_out;
    std::vector<std::string> m_lines;
    std::atomic<int> m_listNumber{0};
    // Must stay above m_reader, whose constructor is given it.
    SitePosLink m_site;
    PosReader m_reader;   // last: it ends its thread first
};

} // namespace

std::unique_ptr<IPosWindow> MakePrintingPosWindow(PlaybackEngine& engine, int channel, IUiThread& ui, std::ostream& out)
{
    return std::make_unique<PrintingPosWindow>(engine, channel, ui, out);
}

} // namespace qarn::qsfplay
