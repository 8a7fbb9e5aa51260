#pragma once
// The print camera dialog ("Print Still Image"): the operator checks the
// cameras whose present pictures are printed. On OK it writes the chosen
// channels, in channel order, and their number into the play state; the
// view then previews and prints one page per camera. Without a default
// printer OK starts the add-printer program instead and prints nothing.

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
struct PlayState;

namespace qarn::platform {
class Prompter;
}

namespace qarn::exporting {

struct PrintDialogContext {
    PlayState& state;
    int channelCount = 16;
    std::function<bool(int channel)> isOpen;
    std::function<bool(int channel)> isPosChannel;
    platform::Prompter& prompter;
    std::function<bool()> hasDefaultPrinter;
    std::function<void()> startAddPrinter;
};

class clsPrintImageDlg : public QDialog {
public:
    explicit clsPrintImageDlg(PrintDialogContext context, QWidget* owner = nullptr);

    QCheckBox* Camera(int channel) const { return m_chkCamera[static_cast<size_t>(channel)]; }
    QPushButton* SelectAllButton() const { return m_btnSelectAll; }

    void OnSelectAll();
    void OnCameraClicked();
    void OnOK();

private:
    PrintDialogContext m_ctx;
    std::array<QCheckBox*, 32> m_chkCamera{};
    QPushButton* m_btnSelectAll = nullptr;
    bool m_bSelectAll = false;
    bool m_bAllSelected = false;
};

} // namespace qarn::exporting
