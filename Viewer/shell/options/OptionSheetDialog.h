#pragma once
// The view's option sheet: a modal dialog of tabs ("Setup Password" in the
// form layout only, then "Add Printer", "Search Option" and "Volume
// Control") with OK and Cancel. The pages act at once on the play state and
// the settings; OK or Cancel only tells the view what to do afterwards.

#include "Viewer/shell/view/OptionSheet.h"

#include <QDialog>

#include <functional>
#include <string>

struct PlayState;
class QCheckBox;
class QPushButton;
class QSlider;
class QTabWidget;

namespace qarn::lang {
class StringTable;
}
namespace qarn::platform {
class Prompter;
}

namespace qarn::shell {

class PrinterWizard;

// What the sheet works on; the view owns all of it.
struct OptionSheetSetup {
    bool skin = false;
    // The program runs from a USB drive: "CD Search" is refused.
    bool runFromBackup = false;
    PlayState& play;
    // The view's CD-ROM drive letters, written by "CD Search".
    std::string& cdDrives;
    view::CdSearchServices& cdSearch;
    PrinterWizard& printer;
    platform::Prompter& prompter;
    const lang::StringTable& strings;
    // Applies a volume the page took to the selected channel.
    std::function<void(int volume)> applyVolume;
    // Builds the "Setup Password" page of the form layout; told when the
    // sheet leaves that page for another or closes on it.
    std::function<QWidget*()> passwordPage;
    std::function<void()> passwordPageLeft;
};

class OptionSheetDialog : public QDialog {
    Q_OBJECT
public:
    OptionSheetDialog(OptionSheetSetup& setup, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* AddPrinterButton() const { return m_addPrinter; }
    QCheckBox* CdSearchBox() const { return m_cdSearch; }
    QSlider* VolumeSlider() const { return m_volume; }

protected:
    void done(int result) override;

private:
    QWidget* MakePage(view::OptionPage page);
    QWidget* MakePrinterPage();
    QWidget* MakeSearchPage();
    QWidget* MakeVolumePage();
    void StartPrinterWizard();
    void OnCdSearchClicked(bool ticked);
    void OnVolumeSlider(int code);
    void LeavePage(int index);

    OptionSheetSetup& m_setup;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_addPrinter = nullptr;
    QCheckBox* m_cdSearch = nullptr;
    QSlider* m_volume = nullptr;
    QWidget* m_passwordPage = nullptr;
    int m_shownPage = 0;
};

// Shows the sheet modally over `parent`; true when it was closed with OK.
bool ShowOptionSheet(QWidget* parent, OptionSheetSetup& setup);

} // namespace qarn::shell
