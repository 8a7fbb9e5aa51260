#pragma once
// Draws the point-of-sale lines: the selected line black on white, the
// others white on black, a white frame around the focused line, in Arial of
// 10 points while 1 or 4 channels are shown and 8 points otherwise. The
// text is drawn as plain text on one line.

#include <QStyledItemDelegate>

#include <functional>

namespace qarn::playback {

class PosItemDelegate final : public QStyledItemDelegate {
public:
    // `screenMode` tells how many channels the view shows.
    PosItemDelegate(std::function<int()> screenMode, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QFont LineFont() const;

private:
    std::function<int()> m_screenMode;
};

} // namespace qarn::playback
