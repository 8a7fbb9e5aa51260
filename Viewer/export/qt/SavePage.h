#pragma once
// What the still-image page and the clip page share: the camera list, the
// destination with its browse button, the format button (disc formatting
// comes with the burner), Start Copying, the export's worker and the pause
// after an export.

#include "Platform/Prompter.h"
#include "Viewer/export/SaveChannels.h"
#include "Viewer/export/qt/ExportRunner.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qarn::exportqt {

class clsSaveSheet;

// What a page needs of the program. The prompter also shows the folder
// picker of Browse.
struct SavePageServices {
    exporting::ISaveChannels& channels;
    platform::Prompter& prompter;
};

class SavePage : public QWidget {
public:
    static constexpr int kCameraId = 1046;
    static constexpr int kDestinationId = 1105;
    static constexpr int kBrowseId = 1083;
    static constexpr int kFormatId = 1087;
    static constexpr int kStartId = 1106;
    static constexpr int kPauseMs = 3000;

    SavePage(SavePageServices services, QWidget* parent);
    ~SavePage() override;

    void SetSheet(clsSaveSheet* sheet) { m_sheet = sheet; }
    void SetDestination(const std::string& path);
    const std::string& Destination() const { return m_destPath; }
    bool Busy() const;
    // An export runs on the page's worker.
    bool Exporting() const { return m_runner && m_runner->Running(); }

    QComboBox& Cameras() { return *m_cameras; }
    QPushButton& StartButton() { return *m_start; }

protected:
    // The first CD-ROM drive from C: on, else "A:\".
    void PickDefaultDestination();
    // The folder picker; true when a folder was chosen.
    bool OnBrowse();
    virtual void EnableControls(bool enable);
    // Runs one export on the worker: a fresh CPartialSave attached with
    // `mode`, given to `run`, closed afterwards. The disc's free space is not
    // known yet (it comes with the burner); `finished` is the page's
    // reaction on the user-interface thread.
    void RunExport(int mode, std::function<exporting::ExportResult(exporting::CPartialSave&)> run,
                   ExportCallbacks callbacks, std::function<void(exporting::ExportResult)> finished);
    // The pause after an export, then the page is usable again.
    void PauseThenEnable();
    int ShowMessage(const std::string& text, unsigned style = platform::MB_OK);
    std::string TargetPattern() const;

    SavePageServices m_services;
    clsSaveSheet* m_sheet = nullptr;
    QComboBox* m_cameras;
    QLineEdit* m_destination;
    QPushButton* m_browse;
    QPushButton* m_format;
    QPushButton* m_start;
    QTimer* m_pause;
    std::string m_destPath;
    std::unique_ptr<ExportRunner> m_runner;
    std::unique_ptr<exporting::CPartialSave> m_save;
};

} // namespace qarn::exportqt
