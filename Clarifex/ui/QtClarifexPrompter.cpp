/*
 * Answers the program's prompts with modal Qt dialogs and translates between Qt's results and the
 * Win32-style codes or optional paths that callers expect. Most calls block until the user
 * answers, while PostMessageBox queues its box and returns at once. Cancelling a file dialog gives
 * an empty optional.
 */
#include "Clarifex/ui/QtClarifexPrompter.h"

#include "Viewer/export/qt/FolderTreeDialog.h"

#include <QApplication>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace qarn::clarifex {

namespace {

QMessageBox::Icon IconOf(unsigned style)
{
    // The icon sits in the second hex digit of the style, apart from the button set in the lowest:
    // 0x24 is a question icon with Yes and No. An unlisted value shows no icon.
    switch (style & 0xF0u) {
    case platform::MB_ICONERROR:
        return QMessageBox::Critical;
    case platform::MB_ICONQUESTION:
        return QMessageBox::Question;
    case platform::MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtClarifexPrompter::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    QMessageBox box(IconOf(style), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, m_owner);
    // Yes/No is the one button set handled apart; other styles get a single OK and return IDOK
    // however the box is closed.
    if ((style & 0x0Fu) == platform::MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Anything but Yes counts as No, including closing the box with Escape.
        return box.exec() == QMessageBox::Yes ? platform::IDYES : platform::IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return platform::IDOK;
}

void QtClarifexPrompter::PostMessageBox(std::string text, std::string caption, unsigned style)
{
    // The texts are moved into the queued call because it runs after this method has returned. It
    // also holds this, so the prompter must still exist when the event loop reaches it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, text = std::move(text), caption = std::move(caption), style] { MessageBox(text, caption, style); },
        Qt::QueuedConnection);
}

platform::PasswordEntry QtClarifexPrompter::AskPassword(int)
{
    return {}; // the main dialog asks through its own password dialog
}

std::optional<std::string> QtClarifexPrompter::AskOpenFile(QWidget* parent, const std::string& filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), QString::fromStdString(filter));
    // Qt reports a cancelled dialog as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtClarifexPrompter::AskSaveFile(QWidget* parent, const std::string& defaultName,
                                                           const std::string& filter,
                                                           const std::string& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), QString::fromStdString(defaultName), QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix only to a name typed without one.
    dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
    dialog.selectFile(QString::fromStdString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtClarifexPrompter::ChooseFolder(const platform::FolderRequest& request)
{
    // A picker opened from a modal dialog, such as the save dialog's Browse, must belong to that
    // dialog to stay in front of it. The main owner serves when no modal window is active.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_owner;
    return exporting::ChooseFolderInTree(owner, request);
}

bool QtClarifexPrompter::AskPrinter(QWidget* parent, QPrinter& printer)
{
    // The dialog writes the user's choices straight into the caller's printer. The options below
    // are turned off so that it does not offer printing to a file, a selection or a page range.
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

int QtClarifexPrompter::RunDialog(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace qarn::clarifex
