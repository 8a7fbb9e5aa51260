#include "Viewer/export/qt/SaveSheetRun.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/DeviceWatcher.h"
#include "Platform/Volumes.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Viewer/export/qt/BandPainter.h"
#include "Viewer/export/qt/OwnFormatPage.h"
#include "Viewer/export/qt/SaveImagePage.h"
#include "Viewer/export/qt/SaveMotionPage.h"
#include "Viewer/export/qt/SaveSheet.h"
#include "Viewer/lang/Language.h"

#include <QTimer>

namespace qarn::exportqt {

void RunSaveSheet(QWidget* parent, SavePageServices services, const SaveSheetOptions& options)
{
    // The image-save object is registered beside the program (Classes.reg);
    // the activator keeps its server loaded while the sheet is open.
    platform::KeyStore machine(platform::Hive::LocalMachine);
    com::ComActivator activator(machine, platform::ProgramFolder());
    BandPainter band;
    exporting::StillExporter stills(activator, [](std::string_view) { return std::filesystem::path(); }, &band);

    clsSaveSheet sheet(parent, lang::LcidOfLocale(lang::ProcessLocaleName()));
    if (options.ownPage) {
        auto* own = new CNorvatFileFormat(services.channels, services.prompter, &sheet, services.burnDll, services.retailVariant);
        own->SetSheet(&sheet);
        sheet.AddPage(own, CNorvatFileFormat::kTabText);
    }
    auto* still = new clsSaveImage(services, stills, &sheet);
    still->SetSheet(&sheet);
    sheet.AddPage(still, "Copy Still Image");
    if (options.clipPage) {
        auto* clip = new clsSaveMotion(services, &sheet);
        clip->SetSheet(&sheet);
        sheet.AddPage(clip, "Copy Video(MPEG Format)");
    }
    // Drives that come and go while the sheet is open: the drive table is
    // read again, then the pages hear of it.
    platform::DeviceWatcher devices([&sheet](uint32_t event) {
        QMetaObject::invokeMethod(
            &sheet,
            [&sheet, event] {
                platform::Volumes::Instance().Reload();
                sheet.DeviceChange(event);
            },
            Qt::QueuedConnection);
    });
    if (options.shown)
        QTimer::singleShot(0, &sheet, [&sheet, &options] { options.shown(sheet); });
    sheet.exec();
}

} // namespace qarn::exportqt
