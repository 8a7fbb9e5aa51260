// The main dialog's picture output (save, copy, print) and its filter
// option sheet.
#include "Clarifex/ui/MainDialog.h"

#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/OptionSheet.h"
#include "Clarifex/ui/PictureWidget.h"
#include "Clarifex/ui/PrintPage.h"
#include "Clarifex/ui/SaveImageDialog.h"
#include "Clarifex/ui/SkinDresser.h"
#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Viewer/skin/qt/BitmapResources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>

#include <filesystem>

namespace qarn::clarifex {

namespace {

// Where a save goes: an empty hostPath marks a path that could not be resolved, which SaveBitmap
// reports as a failed save.
struct SaveTarget {
    std::string hostPath;
    std::string extension;
};

// Gives the extension without its dot: "shot.jpg" yields "jpg", while "shot" and "shot." both
// yield an empty string.
std::string ExtensionOf(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext.empty() ? std::string() : ext.substr(1);
}

// Tries the names in order under the program folder and takes the first that loads, so a bitmap on
// disk replaces the built-in resource. A missing or unreadable file just moves on to the next
// name.
QImage FirstBitmap(std::initializer_list<const char*> names, unsigned resource)
{
    const auto folder = platform::ProgramFolder();
    for (const char* name : names) {
        const QImage image = LoadBitmapFile(QString::fromStdString((folder / name).string()));
        if (!image.isNull())
            return image;
    }
    return LoadBitmapResource(resource);
}

} // namespace

// Finds a target in one of two ways, then writes the displayed picture and reports the result in
// one message. With browse set, the prompter's file dialog gives the path directly; otherwise the
// program's own dialog gives a path that Volumes must first resolve. Cancelling either dialog ends
// the command without a message.
void MainDialog::SaveBitmap()
{
    if (!CommandEnabled(kSaveBitmap) || !m_recording->IsOpen())
        return;
    const std::string name = DefaultPictureName(m_recording->SelectedTime(), m_recording->Channel());
    SaveTarget target;
    if (m_start.browse) {
        const auto chosen = m_prompter.AskSaveFile(this, name, "BMP Files (*.bmp);;JPG Files (*.jpg)", "bmp");
        if (!chosen)
            return;
        target = {*chosen, ExtensionOf(*chosen)};
    } else {
        // Each pass builds a new dialog from the same default name, so a declined overwrite starts
        // again from that name and not from the declined path.
        for (;;) {
            SaveImageDialog dialog(this, m_skin, m_prompter, name);
            if (m_prompter.RunDialog(dialog) != QDialog::Accepted)
                return;
            const auto host = platform::Volumes::Instance().ResolvePath(dialog.Path(), platform::Access::Write);
            target = {host ? host->string() : std::string(), dialog.Extension()};
            // An unresolved path leaves the loop too: its empty hostPath makes the save below
            // count as failed without calling a writer.
            if (!host || !std::filesystem::exists(*host))
                break;
            char question[1024];
            std::snprintf(question, sizeof question, "%s Already exists, Do you want to Overwrite?",
                          dialog.Path().c_str());
            if (m_prompter.MessageBox(question, "Clarifex", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                platform::IDYES)
                break;
            m_prompter.MessageBox("Please select a different path.", "Clarifex", platform::MB_OK);
        }
    }
    const BgrPicture picture = m_recording->Display();
    // The extension alone picks the format; whatever IsBmpExtension turns down goes to SaveJpeg.
    const bool saved = !target.hostPath.empty() && (IsBmpExtension(target.extension)
                                                        ? SaveBmp(target.hostPath, picture)
                                                        : SaveJpeg(target.hostPath, picture));
    m_prompter.MessageBox(Text(saved ? "Complete" : "TryAgain"), "Clarifex", platform::MB_OK);
}

void MainDialog::CopyToClipboard()
{
    if (!CommandEnabled(kCopyToClipboard) || !m_recording->IsOpen())
        return;
    QGuiApplication::clipboard()->setImage(ToImage(m_recording->Display()));
}

void MainDialog::Print()
{
    if (!CommandEnabled(kPrint) || !m_recording->IsOpen() || m_printing)
        return;
    // The flag turns away a second print command while the printer dialog is open. Both it and the
    // buttons are restored on the shared path below, which a cancelled dialog also takes, so an
    // early return in between would leave printing blocked.
    m_printing = true;
    EnableProcessing(false);
    QPrinter printer(QPrinter::HighResolution);
    if (m_prompter.AskPrinter(this, printer))
        PrintOn(printer);
    EnableProcessing(true);
    m_printing = false;
}

// Checks neither the command's state nor whether a recording is open; Print does that before
// calling.
bool MainDialog::PrintOn(QPrinter& printer)
{
    printer.setDocName(QString::fromStdString(Text("ClarifexTilteString")));
    PrintTexts texts;
    texts.title = Text("PrintRecordString");
    texts.dateLabel = Text("PrintDateString");
    texts.timeLabel = Text("PrintTimeString");
    texts.cameraLabel = Text("PrintCameraNum");
    texts.cameraTitleLabel = Text("PrintCameraTitleNum");
    texts.noPictureTitle = Text("PrintTilteString");
    std::string font;
    // "FontString" first, then "PrintFontString" over it.
    const bool general = m_skin.GetText(this, "FontString", font);
    // The print lookup must stand first in the condition: with general in front, a found
    // "FontString" would skip it.
    if (m_skin.GetText(this, "PrintFontString", font) || general)
        texts.font = font;
    const PrintPictures pictures{FirstBitmap({"AgentHeader.bmp", "logo/Header.bmp", "Header.bmp"}, 151),
                                 LoadBitmapResource(153), LoadBitmapResource(152)};
    return DrawPrintPage(printer, m_recording->Display(), texts, pictures, m_recording->SelectedTime(),
                         m_recording->Channel(), CameraName(m_recording->Title()), m_languageIndex);
}

// The sheet works on values taken from the engine beforehand, so Cancel leaves both engine and
// registry as they were; only an accepted sheet reaches ApplyFilterOptions.
void MainDialog::FilterOption()
{
    if (!CommandEnabled(kFilterOption))
        return;
    CEnhanceEngine& engine = m_recording->Engine();
    OptionSheet sheet(this, m_skin, m_prompter, Text("OptionString"),
                      OptionValuesOf(engine.Linear(), engine.Noise(), engine.Contrast()));
    if (m_prompter.RunDialog(sheet) != QDialog::Accepted)
        return;
    CwETCRegistryObject registry;
    ApplyFilterOptions(sheet.Values(), engine, registry);
}

} // namespace qarn::clarifex
