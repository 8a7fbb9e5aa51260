#pragma once
// clsSaveSheet: the modal sheet "Copy Video to CD" that holds the copy
// pages as tabs, with only a Cancel button and no close box. Pages disable
// Cancel and the tabs while they copy (EnableSheet).

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace qarn::exportqt {

class clsSaveSheet : public QDialog {
public:
    static constexpr const char* kCaption = "Copy Video to CD";

    explicit clsSaveSheet(QWidget* parent = nullptr);

    // Adds a page under its tab text; the sheet owns it.
    void AddPage(QWidget* page, const QString& tabText);
    void EnableSheet(bool enable);

    // Cancel (and Escape) close the sheet only while Cancel is enabled.
    void reject() override;

    QTabWidget& Tabs() { return *m_tabs; }
    QPushButton& CancelButton() { return *m_cancel; }

private:
    QTabWidget* m_tabs;
    QPushButton* m_cancel;
};

} // namespace qarn::exportqt
