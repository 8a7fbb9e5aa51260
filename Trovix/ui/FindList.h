#pragma once
// The result list of the search dialog: a three-column list with full-row
// selection and grid lines. Rows lie on the list's green background; the
// room below the last row and right of the last column is erased white.
// The selected row takes the highlight colours, and a disabled list greys
// its texts.

#include <QColor>
#include <QTreeWidget>

namespace qarn::trovix {

class CFindList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFindList(QWidget* parent = nullptr);

    static QColor RowColour() { return QColor(0, 128, 0); }
    static QColor EraseColour() { return QColor(255, 255, 255); }
    static QColor GridColour() { return QColor(192, 192, 192); }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qarn::trovix
