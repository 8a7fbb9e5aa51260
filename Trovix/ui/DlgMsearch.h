#pragma once
// The motion search program's one dialog: the video window with the search
// area and the drawing tools on the left, the result list with the play,
// save and print buttons on the right. It owns the search engine, turns
// every button into engine state and operations, and takes the engine's
// reports: workers never touch a widget, their rows, texts and timers come
// as queued calls, and their questions block the asking worker while the
// dialog answers them here.

#include "Trovix/app/StartCommandLine.h"
#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/ui/GuiCalls.h"
#include "Trovix/ui/GuiQuestion.h"

#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <functional>

#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimeEdit;
class QTreeWidget;
class QAbstractButton;
class QPrinter;
class CProcessing;
class CSkinLayout;

namespace qarn::platform {
class Clock;
class KeyStore;
class Prompter;
} // namespace qarn::platform

namespace qarn::com {
class ComActivator;
}

namespace qarn::trovix {

class CVideoWnd;

// What the dialog is given: where messages go, the clock and the machine
// settings; the program passes the real ones, tests their own.
struct MsearchDialogParts {
    platform::Prompter& prompter;
    platform::Clock& clock;
    platform::KeyStore& machine;
    ISearchDecoderFactory& decoders;
    com::ComActivator& activator;
    StartRequest request;
    std::string programFolder; // Windows form, without a trailing backslash
    // The printer to print on, nothing when cancelled; when not given, the
    // prompter's print dialog chooses it.
    std::function<std::unique_ptr<QPrinter>()> choosePrinter;
    // Where the printed header pictures are looked for (the program's folder).
    std::filesystem::path headerFolder;
    // The file password dialog; when not given, the prompter's password question.
    std::function<std::optional<std::string>()> askFilePassword;
    // The save-image dialog; when not given, the dialog's own is run.
    std::function<std::optional<SaveImageChoice>(const std::string& defaultName)> askSaveImage;
    // The system's locale, which chooses the skin file "Skin\S_<code>.xml" under the program folder.
    uint32_t lcid = 1033;
};

class CDlgMsearch final : public QDialog, public ISearchHost {
    Q_OBJECT
public:
    explicit CDlgMsearch(const MsearchDialogParts& parts, QWidget* parent = nullptr);
    ~CDlgMsearch() override;

    // Finds the recordings, builds the controls' state and starts the
    // reader. False when the day was not found (the dialog can still be closed).
    bool Initialize();

    CVideoWnd& VideoWindow() { return *m_video; }
    CMsearchEngine& Engine() { return *m_engine; }
    bool Ready() const { return m_ready; }
    // The position scan's please-wait window while it shows, else nothing.
    CProcessing* ScanProgress() const { return m_scan; }
    // The result rows' records, in the list's order.
    const std::vector<ResultItem>& Items() const { return m_items; }
    // The control of a template id.
    QWidget* Control(int id) const;
    // The loaded skin's text of a key; the English one before the skin is
    // loaded or when the skin has none.
    std::string SkinText(const std::string& key) const;
    // The skin file chosen by the locale, in Windows form.
    std::string SkinFile() const;
    bool SkinLoaded() const;

    // ISearchHost, called from any thread.
    void SetTimer(SearchTimer timer) override;
    void ShowMessage(SearchMessage id, const std::string& text) override;
    std::optional<std::string> AskFilePassword() override;
    int AskDaylight() override;
    std::optional<SaveImageChoice> AskSaveImagePath(const std::string& defaultName) override;
    bool AskYesNo(const std::string& question) override;
    bool HasDefaultPrinter() override;
    void ShowScanProgress(int percent) override;
    void CloseScanProgress() override;
    bool HasResultList() const override { return true; }
    void AddResultRow(const ResultRow& row) override;
    void DeleteAllResultRows() override;
    void SetTimeText(const std::string& text) override;

    // The commands, as their buttons run them.
    void OnSearchAll();
    void OnSearchNextMovement();
    void OnStop();
    void OnPause();
    void OnResultClicked();
    void OnPlay(bool fast);
    void OnJump(bool toStart);
    void OnGotoStart();
    void OnEraseList();
    void OnTool(int id);
    void OnZoom();
    void OnPinStart(bool pinned);
    void OnPinEnd(bool pinned);
    void OnSensitivityMoved(int value);
    void OnSpeedMoved(int value);
    void OnSave();
    void OnPrint();
    // Close, Escape and the window's close: always stop the threads and end.
    void CloseProgram();

protected:
    void reject() override { CloseProgram(); }
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QPrinter> ChosenPrinter();
    void BuildControls();
    // Dresses the dialog as the skin's "Trovix"; false (after saying so)
    // when the skin file is missing or cannot be built.
    bool LoadSkin();
    void ApplySkinTexts();
    void OnTimer(SearchTimer timer);
    void OnClockTick();
    void EnableGroup(const std::vector<int>& ids, bool enable);
    void EnableSettings(bool enable);
    void EnableResults(bool enable);
    void EnableSearch(bool enable);
    // Stop and Pause: every group enabled, drawing allowed.
    void GiveControlsBack();
    // The checked range of a new search, in ms of the day; nothing (after
    // saying why) when it is wrong or outside the day.
    std::optional<std::pair<uint32_t, uint32_t>> SearchRange(bool wholeRangeForPins);
    int MarkedCells() const;
    void Message(const std::string& text);
    QTime PickerTime(int id) const;
    const ResultItem* SelectedItem() const;

    MsearchDialogParts m_parts;
    QsfFixedKeyStream m_fixedKey;
    // The workers' reports on their way to the GUI thread; it outlives the engine.
    GuiCalls m_calls;
    CVideoWnd* m_video = nullptr;
    std::unique_ptr<CMsearchEngine> m_engine;
    std::unique_ptr<CSkinLayout> m_skin;
    GuiQuestions m_questions;
    std::map<int, QWidget*> m_controls;
    std::map<SearchTimer, QTimer*> m_timers;
    QTimer m_clockTimer;
    CProcessing* m_scan = nullptr; // the position scan's please-wait window, while it shows
    std::vector<ResultItem> m_items;
    bool m_ready = false;
    bool m_closing = false;
    bool m_zoomOn = false;
    bool m_newSearch = true;
    bool m_startPinned = false;
    bool m_endPinned = false;
    int m_selected = -1;
    uint32_t m_firstTime = 0; // the first and last recorded moments, in ms of the day
    uint32_t m_lastTime = 0;
    uint32_t m_dayStart = 0; // the same in whole seconds, as the pickers show them
    uint32_t m_dayEnd = 0;
    uint32_t m_rangeStart = 0;
};

} // namespace qarn::trovix
