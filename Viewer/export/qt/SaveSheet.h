#pragma once
// clsSaveSheet: the modal sheet "Copy Video to CD" that holds the copy
// pages as tabs, with only a Cancel button and no close box. Pages disable
// Cancel and the tabs while they copy (EnableSheet). Cancel stands where the
// sheet's Apply button would stand (the right end of the button row), moved
// left by an amount that depends on the system's locale; in Russian the
// sheet selects its second page and then its first again when it first
// shows, so the second page is activated once.

#include <QDialog>

#include <cstdint>

class QPushButton;
class QTabWidget;

namespace qarn::exportqt {

class clsSaveSheet : public QDialog {
public:
    static constexpr const char* kCaption = "Copy Video to CD";

    // `lcid`: the system's default locale id (1033 English).
    explicit clsSaveSheet(QWidget* parent = nullptr, uint32_t lcid = 1033);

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    QPushButton* m_cancel;
    bool m_mediaPresent = false;
    uint32_t m_lcid;
    bool m_shownOnce = false;
};

// How far left of the Apply button's place Cancel stands, in pixels, for a
// locale id: 152 for Japanese (1041), 151 for Korean (1042), 129 otherwise.
int CancelOffsetForLocale(uint32_t lcid);

} // namespace qarn::exportqt
