/*
 * Answers the program's questions with modal Qt dialogs, translating Win32-style flags and result
 * codes to and from Qt's. Apart from PostMessageBox, the calls return only when their dialog
 * closes, and events go on being handled meanwhile. The owner is held by a guarded pointer, so
 * once that window is destroyed later dialogs simply have no parent.
 */
#include "Viewer/shell/QtPrompter.h"

#include "Viewer/export/qt/FolderTreeDialog.h"
#include "Viewer/shell/RecordingPasswordDialog.h"
#include "Viewer/shell/ViewerPasswordDialog.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPrintDialog>
#include <QPrinter>

namespace qarn::shell {
namespace {

// The style packs two fields: 0x24 splits into 0x04 for the buttons and 0x20 for the icon.
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & kIconMask) {
    case platform::MB_ICONERROR: return QMessageBox::Critical;
    case platform::MB_ICONQUESTION: return QMessageBox::Question;
    case platform::MB_ICONEXCLAMATION: return QMessageBox::Warning;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

// The string table is kept by reference and must outlive the prompter.
QtPrompter::QtPrompter(const lang::StringTable& strings, unsigned codePage, QWidget* owner)
    : m_strings(strings), m_codePage(codePage), m_owner(owner)
{
}

int QtPrompter::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    const bool yesNo = (style & kButtonsMask) == platform::MB_YESNO;
    QMessageBox box(IconOf(style), FromStd(caption), FromStd(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, m_owner);
    const int answer = box.exec();
    // Any result but Yes counts as No; a box with only OK returns IDOK however it is closed.
    if (yesNo)
        return answer == QMessageBox::Yes ? platform::IDYES : platform::IDNO;
    return platform::IDOK;
}

void QtPrompter::PostMessageBox(std::string text, std::string caption, unsigned style)
{
    // The strings move into the queued call because it runs after the caller has returned. It is
    // dropped if the prompter is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text), caption = std::move(caption), style] { MessageBox(text, caption, style); },
        Qt::QueuedConnection);
}

platform::PasswordEntry QtPrompter::AskPassword(int mode)
{
    RecordingPasswordDialog dialog(mode, m_strings, m_codePage, m_owner);
    // The result of exec is not needed, since the entry itself records whether OK was pressed.
    dialog.exec();
    return dialog.Entry();
}

platform::ViewerPasswordAnswer QtPrompter::AskViewerPassword(int mode, bool savePassword)
{
    ViewerPasswordDialog dialog(mode, savePassword, m_strings, *this, m_codePage, m_owner);
    dialog.exec();
    return dialog.Answer();
}

std::optional<std::string> QtPrompter::ChooseFolder(const platform::FolderRequest& request)
{
    return exporting::ChooseFolderInTree(m_owner, request);
}

std::optional<platform::PrinterChoice> QtPrompter::ChoosePrinter()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, m_owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Printing to a PDF returns only the file name, a real printer only its name.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return platform::PrinterChoice{{}, printer.outputFileName().toStdString()};
    return platform::PrinterChoice{printer.printerName().toStdString(), {}};
}

} // namespace qarn::shell
