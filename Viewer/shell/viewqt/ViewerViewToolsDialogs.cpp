/*
 * Turns the view's ToolsDialogContext into the arguments the Tools dialogs take, and hands back
 * their outcome. The sensor list, option sheet and print dialog are built on the stack for one
 * call, so what they borrow from the context or from locals must last only until that call
 * returns. The backup dialog and the Lasting data stay with the object between calls, and the
 * option sheet and the print dialog share one printer wizard from there. The backup context is
 * optional: without it the backup command does nothing, and the option and save sheets run without
 * the burner.
 */
#include "Viewer/shell/viewqt/ViewerViewToolsDialogs.h"

#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Viewer/display/adjust/qt/ImageFilterDlg.h"
#include "Viewer/export/qt/SaveSheetRun.h"
#include "Viewer/export/qt/BackupDlg.h"
#include "Viewer/export/qt/PrintImageDlg.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/playback/qt/SensorEventDialog.h"
#include "Viewer/shell/MainFrame.h"
#include "Viewer/shell/options/OptionSheetDialog.h"
#include "Viewer/shell/PasswordChangeWidget.h"
#include "Viewer/shell/core/AppFiles.h"
#include "Viewer/shell/core/PasswordHash.h"
#include "Viewer/shell/core/PasswordSettings.h"
#include "Viewer/lang/Language.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/options/PrinterWizard.h"
#include "Viewer/shell/view/CdSearchStore.h"

#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>

#include <algorithm>

namespace qarn::viewqt {

// Both members are lent by reference to an option sheet on the stack, and the print dialog's
// callback runs the same wizard. The wizard's command is read from the setting once, when this
// object is built.
struct ToolsDialogs::Lasting {
    qarn::shell::PrinterWizard printer{qarn::shell::PrinterWizardCommand(qarn::shell::ReadPrinterWizardSetting())};
    // The sheet's texts fall back to English.
    qarn::lang::StringTable strings;
};

ToolsDialogs::ToolsDialogs(QWidget& view) : m_view(view), m_lasting(std::make_unique<Lasting>()) {}

// Defined here because the header only forward-declares Lasting and clsBackupDlg, and unique_ptr
// needs the complete types to delete them.
ToolsDialogs::~ToolsDialogs() = default;

std::unique_ptr<clsImageFilterDlg> ToolsDialogs::MakeImageAdjust(const ToolsDialogContext& context)
{
    return std::make_unique<clsImageFilterDlg>(context.play, context.adjustChannels, &context.view);
}

void ToolsDialogs::RunSensorEvents(const ToolsDialogContext& context)
{
    qarn::playback::clsSensorEvent dialog(context.sensorHost, context.prompter, context.clock, QLocale(), &context.view);
    dialog.exec();
}

bool ToolsDialogs::RunOptionSheet(const ToolsDialogContext& context)
{
    qarn::platform::Prompter& prompter = context.prompter;
    qarn::view::CdSearchStore cdSearch(context.volumes, context.volumes.CurrentFolder(), [&prompter](const std::string& text) {
        prompter.MessageBox(text, qarn::shell::kFrameTitle, qarn::platform::MB_OK);
    });
    if (context.backup) {
        qarn::exporting::BackupDialogContext& backup = *context.backup;
        // CheckDiscMedia answers through its last argument, so ready starts as false and a check
        // that leaves it alone counts as no disc.
        cdSearch.SetMediaQuery([&backup](const std::string& cdDrives) {
            bool ready = false;
            qarn::exporting::CheckDiscMedia(backup.burnDll, backup.prompter, cdDrives, ready);
            return ready;
        });
    }
    // The form layout's "Setup Password" page changes the viewer password.
    const qarn::shell::AppFiles files(context.volumes);
    qarn::shell::StorePasswordSettings passwords(files, [] { return false; });
    const qarn::lang::UiLanguage language = qarn::lang::UiLanguage::FromProcessLocale();
    const unsigned codePage = language.CodePage();
    // Its messages come from the program's language table.
    const qarn::lang::StringTable passwordTexts =
        qarn::lang::StringTable::Load(qarn::lang::StringTableFolder(), language.TableCode());
    // Declared ahead of the setup because both callbacks below capture it by reference. The first
    // stores the page it makes; the second may run when no page was made, hence its null test.
    // They also refer to other locals here, so neither may be called after ShowOptionSheet
    // returns.
    qarn::shell::PasswordChangeWidget* passwordPage = nullptr;
    qarn::shell::OptionSheetSetup setup{context.skin, context.runFromBackup, context.play, context.cdDrives, cdSearch,
        m_lasting->printer, prompter, m_lasting->strings, context.applyVolume,
        [&] {
            passwordPage = new qarn::shell::PasswordChangeWidget(
                passwords, prompter, passwordTexts, codePage, qarn::shell::kPasswordIterations);
            return passwordPage;
        },
        [&] {
            if (passwordPage != nullptr)
                passwordPage->Leave();
        }};
    return qarn::shell::ShowOptionSheet(&context.view, setup);
}

void ToolsDialogs::RunSaveSheet(const ToolsDialogContext& context, const std::vector<qarn::commands::SavePage>& pages)
{
    if (!context.saveChannels)
        return;
    qarn::exportqt::SaveSheetOptions options;
    // Clip is the one entry looked up here; other pages in the list leave the options as they are.
    options.clipPage = std::find(pages.begin(), pages.end(), qarn::commands::SavePage::Clip) != pages.end();
    // Starts with no burner and no backup roots; both are filled in below when there is a backup
    // context.
    qarn::exportqt::SavePageServices services{*context.saveChannels, context.prompter, nullptr, {}, false};
    if (context.backup) {
        services.burnDll = &context.backup->burnDll;
        services.backupRoots = context.backup->backupFiles;
    }
    services.retailVariant = context.retailVariant;
    qarn::exportqt::RunSaveSheet(&context.view, services, options);
}

void ToolsDialogs::OpenBackup(const ToolsDialogContext& context)
{
    if (!context.backup)
        return;
    // The dialog is bound to the backup context of the first call. Later calls reuse it and pass
    // on just the day, so that first context has to outlive this object.
    if (!m_backup)
        m_backup = std::make_unique<qarn::exporting::clsBackupDlg>(*context.backup);
    // Without a viewDay callback the dialog gets a null QDate.
    m_backup->Open(context.viewDay ? context.viewDay() : QDate());
}

bool ToolsDialogs::RunPrintDialog(const ToolsDialogContext& context)
{
    qarn::display::IAdjustChannels& channels = context.adjustChannels;
    // The dialog asks through callbacks, so a default printer that the wizard sets up while the
    // dialog is open is seen the next time it asks.
    qarn::exporting::PrintDialogContext print{context.play, channels.ChannelCount(),
        [&channels](int c) { return channels.IsOpen(c); }, [&channels](int c) { return channels.ShowsPointOfSale(c); },
        context.prompter, [] { return !QPrinterInfo::defaultPrinter().isNull(); },
        [this] { m_lasting->printer.Run(); }};
    qarn::exporting::clsPrintImageDlg dialog(print, &context.view);
    return dialog.exec() == QDialog::Accepted;
}

bool ToolsDialogs::ChoosePrinter(QPrinter& printer, bool showDialog)
{
    // A direct print leaves the printer as the caller prepared it and reports success without
    // checking that it exists.
    if (!showDialog)
        return true;
    QPrintDialog dialog(&printer, &m_view);
    return dialog.exec() == QDialog::Accepted;
}

bool ToolsDialogs::ShowPrintPreview(QPrinter& printer, const qarn::printing::PaintPages& paint)
{
    return qarn::printing::DialogPrintPreview(&m_view).ShowPrintPreview(printer, paint);
}

} // namespace qarn::viewqt
