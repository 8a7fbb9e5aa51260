/*
 * Paints and measures point-of-sale lines. Both paths take their font from LineFont, so the size
 * reported to the view fits the text that is drawn.
 */
#include "Viewer/playback/qt/PosItemDelegate.h"

#include "Viewer/playback/windows/PosReader.h"

#include <QFontMetrics>
#include <QPainter>

namespace qarn::playback {

PosItemDelegate::PosItemDelegate(std::function<int()> screenMode, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_screenMode(std::move(screenMode))
{
}

QFont PosItemDelegate::LineFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The mode is asked for on each call, so a changed channel layout takes effect at the next
    // paint.
    font.setPointSize(PosFontPoints(m_screenMode()));
    return font;
}

void PosItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? Qt::white : Qt::black);
    painter->setFont(LineFont());
    painter->setPen(selected ? Qt::black : Qt::white);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(Qt::white);
        painter->setBrush(Qt::NoBrush);
        // An outline reaches one pixel past the rectangle's size; for an item 100 wide, the
        // shrunken one ends on column 99, inside the item.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PosItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QFontMetrics metrics(LineFont());
    // A text 60 wide in a font 15 high asks for 64 by 17.
    return QSize(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4, metrics.height() + 2);
}

} // namespace qarn::playback
