#pragma once
// Clarifex's one window: seven previews with their times, the unprocessed
// and the processed view, the information line, the seek bar, the ten
// processing buttons, menu 136 and toolbar 1064. It holds the recording (a
// PostProcessor) and runs opening, selection, processing, seeking, the zoom
// and the picture's save, copy and print.

#include "Clarifex/core/Messages.h"
#include "Clarifex/ui/core/PostProcessor.h"
#include "Clarifex/ui/core/StartLine.h"

#include <QDialog>

#include <array>
#include <map>
#include <memory>

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPrinter;
class QScrollBar;
class QToolBar;

namespace qarn::clarifex {

class ClarifexPrompter;
class CPostProcessProgress;
class PictureWidget;
class SkinDresser;
struct ProgramParts;

class MainDialog : public QDialog {
public:
    MainDialog(ProgramParts& parts, ClarifexPrompter& prompter, SkinDresser& skin, StartRequest start,
               int languageIndex = 1);
    ~MainDialog() override;

    // Loads the skin file (Windows path) onto the dialog and takes its words;
    // false (after "XML Skin File loading failure") when it cannot.
    bool LoadSkin(const std::string& file);
    // The opening of the recording named at start, with up to three password
    // attempts; false when the program is to end.
    bool OpenStartRecording();
    bool OpenRecording(const std::string& windowsPath);

    // The commands, as the menu, the toolbar and the buttons run them.
    void RunCommand(int id);
    void SelectPreview(int index);
    void Scroll(ScrollCode code, int thumb = 0);
    void WheelOverProcessed(bool zoomIn, int x, int y);
    void FileOpen();
    void FileClose();
    void SaveBitmap();
    void CopyToClipboard();
    void Print();
    // Prints on a device already chosen (the print command's second half).
    bool PrintOn(QPrinter& printer);
    void FilterOption();

    bool CommandEnabled(int id) const;
    PostProcessor& Recording() { return *m_recording; }
    PictureWidget* PreviewWidget(int i) const { return m_previews[static_cast<std::size_t>(i)]; }
    QLabel* PreviewLabel(int i) const { return m_labels[static_cast<std::size_t>(i)]; }
    PictureWidget* ProcessedView() const { return m_processed; }
    PictureWidget* UnprocessedView() const { return m_unprocessed; }
    QLabel* InformationLabel() const { return m_info; }
    QScrollBar* SeekBar() const { return m_seek; }
    QAbstractButton* ProcessButton(int id) const { return m_buttons.at(id); }
    QAction* Action(int id) const { return m_actions.at(id); }
    QMenuBar* MenuBar() const { return m_menu; }
    QToolBar* ToolBar() const { return m_toolbar; }
    CPostProcessProgress* Progress() const { return m_progress; }
    std::string Text(const std::string& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class DialogPrompter;
    class SkinMessages;

    void BuildMenu();
    void BuildToolBar();
    void BuildControls();
    void ApplySkinTexts();
    void UpdateCommands();
    void EnableProcessing(bool on);
    void ShowRecording();
    void ShowPictures();
    void ShowMessage(const std::string& key);
    QImage Logo() const;

    ProgramParts& m_parts;
    ClarifexPrompter& m_prompter;
    SkinDresser& m_skin;
    StartRequest m_start;
    int m_languageIndex;
    std::unique_ptr<DialogPrompter> m_dialogPrompter;
    std::unique_ptr<SkinMessages> m_messages;
    CPostProcessProgress* m_progress = nullptr;
    std::unique_ptr<PostProcessor> m_recording;
    int m_wrongPasswords = 0;
    bool m_printing = false;

    QMenuBar* m_menu = nullptr;
    QToolBar* m_toolbar = nullptr;
    std::map<int, QAction*> m_actions;      // menu items and toolbar buttons by id
    std::map<int, QAbstractButton*> m_buttons; // processing buttons by id
    std::array<PictureWidget*, 7> m_previews{};
    std::array<QLabel*, 7> m_labels{};
    std::array<QGroupBox*, 4> m_groups{};
    PictureWidget* m_processed = nullptr;
    PictureWidget* m_unprocessed = nullptr;
    QLabel* m_info = nullptr;
    QScrollBar* m_seek = nullptr;
};

} // namespace qarn::clarifex
