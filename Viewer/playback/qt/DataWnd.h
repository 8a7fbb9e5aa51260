#pragma once
// CDataWnd: a playback site's point-of-sale window, placed over the site's
// picture. It lists the transactions of the companion XML file and lets its
// reader (a PosReader) move the selection with the site's play clock; the
// reader's selections arrive here as queued calls. A click asks the view to
// select the channel, a double click to show it alone, a release on a line
// to play from that line's time. The whole window is framed in yellow while
// its channel is the active one, purple otherwise.

#include "Viewer/playback/windows/ReaderPosWindow.h"

#include <QListView>
#include <QStringListModel>
#include <QWidget>

namespace qarn::playback {

class PosItemDelegate;

class CDataWnd final : public QWidget, public ReaderPosWindow, private PosListView {
public:
    struct Services {
        PlayState& playState;
        std::atomic<int>& paceAdjustment;
        platform::Clock& clock;
        ViewMessages& view;
        PosSiteLink& site;
    };
    CDataWnd(Services services, QWidget* parent);

    void Highlight(bool highlighted) { m_reader.Highlight(highlighted); }
    PosReader& Reader() override { return m_reader; }
    const PosReader& Reader() const override { return m_reader; }
    QListView& List() { return *m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PosListView.
    void SetLines(const std::vector<std::string>& lines) override;
    void PostSelection(int line) override;
    void PlaceAndShow(const ViewRect& rect) override;
    void HideList() override;
    void SetHighlight(bool highlighted) override;

    QStringListModel m_model;
    QListView* m_list;
    PosItemDelegate* m_delegate;
    QColor m_frame;
    std::atomic<int> m_listNumber{0};   // counts the lists set, for the posted selections
    PosReader m_reader;   // last: it ends its thread before the list goes
};

} // namespace qarn::playback
