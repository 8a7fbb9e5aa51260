/*
 * Paints result rows by hand instead of through the view's item delegate. The constructor makes
 * the palette's base white, and drawRow then covers just the cells of visible columns, so the
 * white stays wherever no cell lies.
 */
#include "Trovix/ui/FindList.h"

#include <QHeaderView>
#include <QPainter>

namespace qarn::trovix {

CFindList::CFindList(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // A stretched last column would fill the view's width and leave no white to its right.
    header()->setStretchLastSection(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The erase: every part of the client area that no row covers is white.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, EraseColour());
    colours.setColor(QPalette::AlternateBase, EraseColour());
    setPalette(colours);
    viewport()->setAutoFillBackground(true);
}

// The base class is not called, so icons, check marks and the usual focus frame do not appear,
// just fill, text and grid lines.
void CFindList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const bool enabled = isEnabled();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QColor fill = selected ? palette().color(group, QPalette::Highlight) : RowColour();
    QColor text = selected ? palette().color(group, QPalette::HighlightedText) : QColor(0, 0, 0);
    // Comes after the selection choice, so a disabled list greys the selected row's text too.
    if (!enabled)
        text = palette().color(QPalette::Disabled, QPalette::WindowText);

    painter->save();
    const QHeaderView* columns = header();
    for (int column = 0; column < columnCount(); ++column) {
        if (columns->isSectionHidden(column))
            continue;
        // This position already includes horizontal scrolling and any reordering of the columns.
        const int left = columns->sectionViewportPosition(column);
        const QRect cell(left, option.rect.top(), columns->sectionSize(column), option.rect.height());
        painter->fillRect(cell, fill);
        painter->setPen(text);
        const QString shown = model()->index(index.row(), column, index.parent()).data().toString();
        // The insets of 4 and 2 pixels match the 6 taken off for eliding: a cell 100 wide leaves
        // 94 for text.
        painter->drawText(cell.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(shown, Qt::ElideRight, cell.width() - 6));
        // Grid lines: right and bottom edge of every cell.
        painter->setPen(GridColour());
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
    painter->restore();
}

} // namespace qarn::trovix
