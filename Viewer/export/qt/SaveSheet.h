#pragma once
// clsSaveSheet: the modal sheet "Copy Video to CD" that holds the copy
// pages as tabs, with only a Cancel button and no close box. Pages disable
// Cancel and the tabs while they copy (EnableSheet).

#include <QDialog>

#include <cstdint>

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
    // A device arrived (0x8000) or went (0x8004): every page hears it.
    void DeviceChange(uint32_t event);
    // Whether a disc is in (set by device changes; the pages' format
    // buttons follow it after each export).
    bool MediaPresent() const { return m_mediaPresent; }
    void SetMediaPresent(bool present) { m_mediaPresent = present; }

    // Cancel (and Escape) close the sheet only while Cancel is enabled.
    void reject() override;

    QTabWidget& Tabs() { return *m_tabs; }
    QPushButton& CancelButton() { return *m_cancel; }

private:
    QTabWidget* m_tabs;
    QPushButton* m_cancel;
    bool m_mediaPresent = false;
};

} // namespace qarn::exportqt
