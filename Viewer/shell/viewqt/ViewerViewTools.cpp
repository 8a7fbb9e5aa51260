/*
 * Runs the main view's tool commands: image adjustment, backup, sensor events, options, saving,
 * printing, motion search and shutdown. Clicks on the form's buttons and choices in the skin's
 * menus pass the input gate and go to the view's shared dispatcher; OnCommand carries out the ids
 * it knows and hands the rest to the tools dispatch. Dialogs get a context built for each call,
 * through which this object also answers their questions about channels, files and the loaded day.
 * Opening the backup disables the view until the closing callback enables it again, and a timer
 * reports when the recorder starts or ends.
 */
#include "Viewer/shell/viewqt/ViewerViewTools.h"

#include "Viewer/common/Registry.h"
#include "Viewer/display/adjust/qt/ImageFilterDlg.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/commands/MotionSearch.h"
#include "Viewer/shell/commands/SavePages.h"
#include "Viewer/shell/commands/ToolsDispatch.h"
#include "Viewer/export/RecorderProbe.h"
#include "Viewer/shell/commands/TemporaryFolders.h"
#include "Viewer/shell/core/AppFiles.h"
#include "Viewer/shell/commands/ViewDispatch.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/qt/TrackLookButton.h"

#include <QAction>
#include <QDateEdit>
#include <QMenu>

#include <algorithm>
#include <fstream>

namespace qarn::viewqt {
namespace {

namespace cmd = qarn::commands;

// Each of these ids stands both in the list in ConnectFormButtons and as a case in OnCommand; a
// new button needs an entry in both.
constexpr int kImageAdjust = 1100;
constexpr int kCdBackup = 1101;
constexpr int kSearchEvent = 1102;
constexpr int kPower = 1104;
constexpr int kOption = 1108;
constexpr int kPartialSave = 1109;
constexpr int kPrint = 1110;
constexpr int kMotionSearch = 1296;
// The image-adjust dialog without a place of the skin's sits at the lower
// right of the 800 x 600 form.
constexpr int kFormWidth = 800;
constexpr int kFormHeight = 600;

// Both keys are opened under the current user's hive: OnOption writes the first, Snapshot reads
// the second.
constexpr const char* kFilterKey = "Software\\QarnTech\\Qarn\\Filter";
constexpr const char* kForViewerKey = "Software\\QarnTech\\Qarn\\Recorder\\ForViewer";

// Tests by opening the file, so one that exists but may not be read counts as absent. An empty
// path gives false without touching the disk.
bool Readable(const std::filesystem::path& file)
{
    return !file.empty() && std::ifstream(file, std::ios::binary).is_open();
}

} // namespace

// Polls whether the recorder runs and tells the view only when the answer changes. The state at
// construction is the baseline, so a recorder already running at that moment sends no message.
class ViewerViewTools::RecorderTick : public CStdTimer {
public:
    RecorderTick(IStdTimerHost& host, ViewerViewTools& tools)
        : CStdTimer(host), m_tools(tools), m_running(qarn::exporting::IsRecorderRunningNow())
    {
    }
    void OnTimer() override
    {
        const bool running = qarn::exporting::IsRecorderRunningNow();
        if (running == m_running)
            return;
        // Stored before the message goes out, so each change is reported once.
        m_running = running;
        m_tools.SendViewMessage(qarn::commands::msg::kBackupChanged, 0, 0);
    }

private:
    ViewerViewTools& m_tools;
    bool m_running;
};

// The setup may supply the dialogs and the program starter; only where it does not is an own one
// made, and the references then bind to whichever applies. Members are initialized in declaration
// order, so the header must declare each owner before its reference, and m_starter before
// m_outsideViewer, which is built from it.
ViewerViewTools::ViewerViewTools(CViewerView& view, ToolsLinks links)
    : m_view(view), m_links(std::move(links)),
      m_ownDialogs(view.m_setup.tools.dialogs ? nullptr : std::make_unique<ToolsDialogs>(view)),
      m_dialogs(view.m_setup.tools.dialogs ? *view.m_setup.tools.dialogs : *m_ownDialogs),
      m_ownStarter(view.m_setup.tools.starter ? nullptr : std::make_unique<cmd::ChildProgramStarter>()),
      m_starter(view.m_setup.tools.starter ? *view.m_setup.tools.starter : *m_ownStarter), m_outsideViewer(m_starter),
      m_toolsDispatch(m_links.dispatch, *this, m_outsideViewer),
      m_print({view.m_engine->State(), view.m_channelCount, [this] { return m_dialogs.RunPrintDialog(DialogContext()); },
          m_dialogs, *this,
          [this](QPrinter& printer, bool showDialog) { return m_dialogs.ChoosePrinter(printer, showDialog); }})
{
    m_burnDll.Load(qarn::shell::AppFiles(m_view.Drives()).LoadAppLibrary("NorvatBurnDll.dll"), m_view.m_setup.prompter);
    m_backupSet.EnumerateUsbDrives();
    // The context carries the callback that ends what OnCdBackup begins: OnBackupClosed enables
    // the view again. DialogContext hands out a plain pointer to it, so it must stay alive as long
    // as a dialog uses it.
    m_backup = std::make_unique<qarn::exporting::BackupDialogContext>(qarn::exporting::BackupDialogContext{
        m_burnDll, m_backupFiles, m_backupSet, m_view.m_setup.prompter, m_view.m_timerHost, m_view.m_channelCount,
        "QarnTech\\Qarn", m_view.m_setup.tools.formatEnabled, m_view.m_setup.stored.oem, [this] { OnBackupClosed(); },
        [] { return QDateTime::currentDateTime(); }});
    m_recorderTick = std::make_unique<RecorderTick>(m_view.m_timerHost, *this);
    m_recorderTick->Start(1000);
    ConnectFormButtons();
    // Runs before the menus are connected, so the items that do not apply are already gone.
    RemoveUnavailableItems();
    ConnectSkinMenus();
}

ViewerViewTools::~ViewerViewTools()
{
    // The tick and the menu handler both point back to this object, so both are cut off before its
    // members go.
    m_recorderTick->Stop();
    m_view.m_skin->SetMenuHandler({});
}

void ViewerViewTools::ConnectFormButtons()
{
    for (int id : {kImageAdjust, kCdBackup, kSearchEvent, kPower, kOption, kPartialSave, kPrint, kMotionSearch}) {
        if (CTrackLookButton* button = m_view.m_controls.Button(id))
            QObject::connect(button, &QAbstractButton::clicked, &m_view, [this, id] {
                // The gate is asked at each click, not when connecting, so a button stays
                // connected while input is refused and the click is simply dropped.
                if (m_view.m_start->Gate().AcceptsUserInput())
                    m_links.dispatch.OnCommand(id);
            });
    }
}

// Every item of the skin's menus gets its enable state as its menu opens;
// the item chosen runs through the view's commands.
void ViewerViewTools::ConnectSkinMenus()
{
    // Without a loaded skin, or without a dialog for this view, no menu is connected and no
    // handler is set.
    const SkinDialog* dialog = m_view.m_skin->Loaded() ? m_view.m_skin->Layout().DialogOf(&m_view) : nullptr;
    if (!dialog)
        return;
    for (const SkinMenu& skinMenu : dialog->menus.Menus()) {
        QMenu* menu = skinMenu.menu.get();
        // Enable states are worked out at each opening, so nothing has to update the menus when
        // channels or the recorder change. The captured menu is the signal's own sender and
        // therefore exists whenever the lambda runs.
        QObject::connect(menu, &QMenu::aboutToShow, &m_view, [this, menu] { UpdateToolsMenu(*menu); });
    }
    m_view.m_skin->SetMenuHandler([this](int command) {
        if (m_view.m_start->Gate().AcceptsUserInput())
            m_links.dispatch.OnCommand(command);
    });
}

// The outside viewer's item goes when there is no program to start, and
// the backup has no item of its own.
void ViewerViewTools::RemoveUnavailableItems()
{
    if (!m_view.m_skin->Loaded())
        return;
    CSkinLayout& layout = m_view.m_skin->Layout();
    if (!Readable(m_view.m_setup.tools.outsideViewer))
        layout.RemoveMenuItem(&m_view, "Pos");
    layout.RemoveMenuItem(&m_view, "CD_Backup");
}

// True means the id belongs here, not that something happened: the image-adjust command returns
// true even when its dialog is already showing. For ids outside the switch the tools dispatch
// gives the answer.
bool ViewerViewTools::OnCommand(int id)
{
    switch (id) {
    case kImageAdjust:
        OnImageAdjust();
        return true;
    case kCdBackup:
        OnCdBackup();
        return true;
    case kSearchEvent:
        OnSearchEvent();
        return true;
    case kPower:
        OnPower(true);
        return true;
    case kOption:
        OnOption();
        return true;
    case kPartialSave:
        OnPartialSave();
        return true;
    case kPrint:
        m_print.OnPrintImage();
        return true;
    case kMotionSearch:
        OnMotionSearch();
        return true;
    case qarn::printing::kFilePrintCommand:
    case qarn::printing::kFilePrintDirectCommand:
        // Both print commands share one path; the comparison passes true only for the direct one.
        m_print.OnFilePrint(id == qarn::printing::kFilePrintDirectCommand);
        return true;
    case qarn::printing::kPrintPreviewCommand:
        m_print.OnPrintPreview();
        return true;
    default:
        return m_toolsDispatch.OnToolsMenu(id);
    }
}

void ViewerViewTools::UpdateToolsMenu(QMenu& menu)
{
    // Taken once per opening, so all items are judged by the same state, and the registry and the
    // recorder are not asked again for each item.
    const cmd::ToolsSnapshot snapshot = Snapshot();
    for (QAction* action : menu.actions()) {
        const int id = action->data().toInt();
        // The action's data holds the command id. Separators and ids outside the tools range keep
        // the state they have.
        if (action->isSeparator() || id < cmd::kToolsItemFirst || id > cmd::kToolsItemLast)
            continue;
        // The rules below go by the item's name, not its id, and the first that fits wins: the
        // state of a button of that name, then off for a name without a command, then the
        // snapshot. If the snapshot rule gives no value, the item stays as it was.
        const std::string name = m_view.m_skin->Layout().GetMenuItemText(&m_view, id);
        // An item with a button of its own is exactly as usable as that
        // button; an item the view has no command for is never a silent no-op.
        if (const CxSkinButton2* button = m_view.m_skin->Layout().FindButton(&m_view, name))
            action->setEnabled(button->isEnabled());
        else if (!cmd::IsToolsItemRun(name))
            action->setEnabled(false);
        else if (const std::optional<bool> enabled = cmd::ToolsItemEnabled(name, snapshot))
            action->setEnabled(*enabled);
    }
}

cmd::ToolsSnapshot ViewerViewTools::Snapshot() const
{
    const ViewerToolsSetup& setup = m_view.m_setup.tools;
    const PlayState& state = m_view.m_engine->State();
    cmd::ToolsSnapshot snapshot;
    snapshot.playMode = state.playMode.load();
    for (int c = 0; c < ChannelCount(); ++c)
        snapshot.anyOpen = snapshot.anyOpen || IsOpen(c);
    // IsOpen checks the range, so a selection of -1 simply gives false.
    snapshot.selectedOpen = IsOpen(SelectedChannel());
    snapshot.startParam2 = setup.startParam2;
    snapshot.formatEnabled = setup.formatEnabled;
    // The setup's flag alone is enough; the recorder is probed only when that flag is off.
    snapshot.recorderRunning = setup.recorderRunning || qarn::exporting::IsRecorderRunningNow();
    // Any nonzero value counts here, while CdSearch accepts only 1: a value of 2 is true here and
    // false there.
    snapshot.searchAllDrives = state.bSearchAllDrives.load() != 0;
    uint32_t authority = 0;
    // True only if the read reports a result above zero and the stored number is not 0.
    snapshot.posAuthority =
        CRegistry(qarn::platform::Hive::CurrentUser).ReadDword(kForViewerKey, "POS Authority", &authority) > 0 &&
        authority != 0;
    snapshot.analytics = setup.analytics;
    snapshot.retailVariant = setup.retailVariant;
    return snapshot;
}

// Built anew for each dialog, so the skin state is that of the moment. The date is passed as a
// function instead and follows the picker while the dialog is open.
ToolsDialogContext ViewerViewTools::DialogContext()
{
    return {m_view, m_view.m_engine->State(), *this, *this, m_view.m_setup.prompter, m_view.m_setup.clock,
        m_view.Drives(), m_view.m_skin->Loaded(), m_cdDrives,
        m_links.applyVolume, this, m_backup.get(), [this] { return m_view.m_controls.DatePicker()->date(); },
        m_view.m_setup.tools.retailVariant, m_view.m_setup.tools.runFromBackup};
}

void ViewerViewTools::OnWindowClose()
{
    // The window is already closing, so no further close is posted.
    OnPower(false);
}

// The temporary folders are cleaned every time; the channels stop and the
// program closes once.
void ViewerViewTools::OnPower(bool closeAfter)
{
    cmd::CleanTemporaryFolders(m_view.Drives());
    if (m_stopping)
        return;
    // Set before the channels stop, so a second call, such as the window's closing after the power
    // button, cleans the folders again but neither stops nor closes twice.
    m_stopping = true;
    m_links.stopAll();
    if (closeAfter && m_view.m_setup.close)
        m_view.m_ui.Post(m_view.m_setup.close);
}

void ViewerViewTools::OnMotionSearch()
{
    // Drops the searches that have ended, so the list does not grow with every start.
    std::erase_if(m_motionSearches, [this](int64_t id) { return !m_starter.IsRunning(id); });
    const QDate day = m_view.m_controls.DatePicker()->date();
    const cmd::FindCode& find = m_view.m_setup.tools.findCode;
    // Stands in for an unset finder and returns an empty path, so StartMotionSearch gets something
    // it can call either way.
    const cmd::FindCode nothing = [](std::string_view) { return std::filesystem::path(); };
    const std::optional<int64_t> started = cmd::StartMotionSearch(find ? find : nothing, m_starter,
        m_view.m_setup.prompter, {day.year(), day.month(), day.day(), SelectedChannel(), ApplicationName()});
    if (started)
        m_motionSearches.push_back(*started);
}

void ViewerViewTools::OnImageAdjust()
{
    // Made on first use and kept for later openings. The dialogs may return none, and a dialog
    // already visible is left where it is.
    if (!m_imageAdjust)
        m_imageAdjust = m_dialogs.MakeImageAdjust(DialogContext());
    if (!m_imageAdjust || m_imageAdjust->isVisible())
        return;
    // The size must be settled first, because the default place is computed from it: a dialog of
    // 300 x 200 goes to (500, 400) in the view, which mapToGlobal then turns into a screen
    // position.
    m_imageAdjust->adjustSize();
    const PixelRect place = m_view.m_skin->Lookups().GetRect("Filter_Dlg_Pos");
    const QPoint at = place.IsEmpty() ? QPoint(kFormWidth - m_imageAdjust->width(), kFormHeight - m_imageAdjust->height())
                                      : QPoint(place.left, place.top);
    m_imageAdjust->Open(m_view.mapToGlobal(at));
}

void ViewerViewTools::OnSearchEvent()
{
    m_dialogs.RunSensorEvents(DialogContext());
}

// OK keeps the sheet's volume for the next start; any other end gives the
// volume back that the operator had.
void ViewerViewTools::OnOption()
{
    PlayState& state = m_view.m_engine->State();
    // Remembered before the sheet opens, because the sheet works on the same play state. If it
    // moves the volume from 5000 to 8000 and is cancelled, 5000 goes back into the state and to
    // the sound.
    const int volume = state.nVolume.load();
    if (m_dialogs.RunOptionSheet(DialogContext())) {
        CRegistry user(qarn::platform::Hive::CurrentUser);
        user.WriteString(kFilterKey, "ChangeVolume", std::to_string(state.nVolume.load()));
        user.WriteString(kFilterKey, "CheckChangeVolume", "1");
        user.Flush();
        return;
    }
    state.nVolume = volume;
    m_links.applyVolume(volume);
}

void ViewerViewTools::OnPartialSave()
{
    m_dialogs.RunSaveSheet(DialogContext(), cmd::SaveSheetPages(m_view.m_setup.tools.viewerIni));
}

void ViewerViewTools::OnCdBackup()
{
    // The flag and the disabled view come before the dialog opens and last until OnBackupClosed
    // reverses both.
    m_view.m_engine->State().bBackupOpen = 1;
    m_view.setEnabled(false);
    m_dialogs.OpenBackup(DialogContext());
}

// The backup dialog closed: the view's controls come back.
void ViewerViewTools::OnBackupClosed()
{
    m_view.m_engine->State().bBackupOpen = 0;
    m_view.setEnabled(true);
    // Sent last, so a handler already finds the flag cleared and the view enabled. The recorder's
    // tick sends the same message.
    m_view.SendViewMessage(qarn::commands::msg::kBackupChanged, 0, 0);
}

std::string ViewerViewTools::FireMenuEvent(int itemId)
{
    return m_view.m_skin->Layout().FireMenuEvent(&m_view, itemId);
}

std::filesystem::path ViewerViewTools::OutsideViewerPath() const
{
    return m_view.m_setup.tools.outsideViewer;
}

SlotTime ViewerViewTools::DisplayTime(int channel) const
{
    return m_view.m_engine->Site(channel).GetShownTime();
}

std::vector<qarn::exporting::RecordingFile> ViewerViewTools::Files(int channel) const
{
    // Stays empty when no files are loaded or the channel lies outside the loaded list.
    std::vector<qarn::exporting::RecordingFile> files;
    if (const auto loaded = m_view.m_files.Files(); loaded && channel >= 0 && channel < int(loaded->channelFiles.size()))
        for (const auto& f : loaded->channelFiles[size_t(channel)])
            files.push_back({f.path, f.start, f.end});
    return files;
}

ImageAdjustParams ViewerViewTools::Adjust(int channel) const
{
    // The remainder keeps the index within 0 to 31: channel 35 reads entry 3.
    return m_view.m_engine->State().imageAdjust[size_t(channel) % 32];
}

int ViewerViewTools::ChannelCount() const
{
    return m_view.m_channelCount;
}

int ViewerViewTools::SelectedChannel() const
{
    return m_view.m_selected.load();
}

bool ViewerViewTools::IsOpen(int channel) const
{
    // The range is tested first, so callers may pass any number and Site is asked only for a valid
    // channel.
    return channel >= 0 && channel < ChannelCount() && m_view.m_sites->Site(channel).IsOpen();
}

void ViewerViewTools::InvalidateVideo(int channel)
{
    // Before the sites are initialized there is no picture to redraw, and the call does nothing.
    if (m_view.m_sitesInitialized)
        m_view.m_engine->Site(channel).RedrawVideo();
}

// The day the view went to last; none before the first go-to.
qarn::playback::RecordingDate ViewerViewTools::LoadedDay() const
{
    // The view's position only tells whether there was a go-to; the day itself comes from the
    // picker, and so follows SetLoadedDay.
    if (m_view.m_position.year == 0)
        return {};
    const QDate day = m_view.m_controls.DatePicker()->date();
    return {day.year(), day.month(), day.day()};
}

void ViewerViewTools::SetLoadedDay(const qarn::playback::RecordingDate& day)
{
    // Moves the picker only; the view's position stays, so before the first go-to LoadedDay still
    // returns none.
    m_view.m_controls.DatePicker()->setDate(QDate(day.year, day.month, day.day));
}

// The "CD Search" option.
bool ViewerViewTools::CdSearch() const
{
    return m_view.m_engine->State().bSearchAllDrives.load() == 1;
}

void ViewerViewTools::StopAllChannels()
{
    // Stops first and redraws after, so the redraw shows the stopped channels. OnPower stops them
    // without this redraw.
    m_links.stopAll();
    m_view.RedrawChannels();
}

std::string ViewerViewTools::ApplicationName() const
{
    return qarn::shell::kFrameTitle;
}

intptr_t ViewerViewTools::SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_view.SendViewMessage(message, wParam, lParam);
}

void ViewerViewTools::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    m_view.PostViewMessage(message, wParam, lParam);
}

void ViewerViewTools::PrintPicture(int channel, qarn::engine::PrinterPage& page)
{
    // A channel out of range, or a call before the sites are initialized, leaves the page
    // untouched.
    if (m_view.m_sitesInitialized && channel >= 0 && channel < ChannelCount())
        m_view.m_engine->Site(channel).PrintPicture(page);
}

} // namespace qarn::viewqt
