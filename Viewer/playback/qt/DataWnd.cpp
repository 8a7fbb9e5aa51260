/*
 * Shows point-of-sale lines in a list and ties that list to the reader. The reader fills, selects,
 * places and highlights through the list interface, while mouse events on the list go the other
 * way, into the reader. Selections are queued to this widget's thread and carry the number of the
 * list they were meant for.
 */
#include "Viewer/playback/qt/DataWnd.h"

#include "Viewer/playback/qt/PosItemDelegate.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qarn::playback {
namespace {

const QColor kYellowFrame(255, 255, 0);
const QColor kPurpleFrame(128, 0, 128);

} // namespace

CDataWnd::CDataWnd(Services services, QWidget* parent)
    : QWidget(parent)
    , m_list(new QListView(this))
    , m_delegate(new PosItemDelegate([&state = services.playState] { return state.screenMode.load(); }, this))
    , m_frame(kPurpleFrame)
    , m_reader(PosReaderServices{services.playState, services.paceAdjustment, services.clock, services.view,
          services.site, *this})
{
    auto* layout = new QVBoxLayout(this);
    // The free pixel on each side is where the colour filled in by paintEvent stays visible as the
    // frame.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    m_list->setModel(&m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, Qt::black);
    m_list->setPalette(palette);
    // An item view gets its mouse events on the viewport, so a filter on the list itself would
    // miss the clicks.
    m_list->viewport()->installEventFilter(this);
    hide();
}

void CDataWnd::SetLines(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const std::string& line : lines)
        texts.append(QString::fromStdString(line));
    m_model.setStringList(texts);
    // From here on, selections still queued for the previous lines no longer match and are
    // dropped.
    ++m_listNumber;
}

// Takes the list number now and compares it when the queued call runs, so the widgets are touched
// only on their own thread.
void CDataWnd::PostSelection(int line)
{
    QMetaObject::invokeMethod(
        this,
        [this, line, listNumber = m_listNumber.load()] {
            // A selection the reader of an earlier file posted is dropped.
            if (listNumber != m_listNumber)
                return;
            // A line outside the current list gives an invalid index and leaves the selection
            // alone.
            const QModelIndex index = m_model.index(line);
            if (!index.isValid())
                return;
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
        },
        Qt::QueuedConnection);
}

void CDataWnd::PlaceAndShow(const ViewRect& rect)
{
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    raise();
}

void CDataWnd::HideList()
{
    hide();
}

void CDataWnd::SetHighlight(bool highlighted)
{
    m_frame = highlighted ? kYellowFrame : kPurpleFrame;
    update();
}

void CDataWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_frame);
}

bool CDataWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_reader.ButtonDown();
            break;
        case QEvent::MouseButtonDblClick:
            m_reader.DoubleClick();
            break;
        case QEvent::MouseButtonRelease: {
            // The press has already moved the selection, so this is the line under the click; -1
            // tells the reader that no line is selected.
            const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
            m_reader.ButtonUp(selected.isEmpty() ? -1 : selected.front().row());
            break;
        }
        default:
            break;
        }
    }
    // The event is passed on as well, since the list needs it to select and scroll.
    return QWidget::eventFilter(watched, event);
}

} // namespace qarn::playback
