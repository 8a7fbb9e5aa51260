#pragma once
// Clarifex's modal questions as one interface: the message boxes and the
// recording password of the platform's prompter, and the file, printer and
// dialog runs of its own windows. The program shows Qt dialogs; tests script
// the answers.

#include "Platform/Prompter.h"

#include <optional>
#include <string>

class QDialog;
class QPrinter;
class QWidget;

namespace qarn::clarifex {

class ClarifexPrompter : public platform::Prompter {
public:
    // A file-open dialog; the chosen host path.
    virtual std::optional<std::string> AskOpenFile(QWidget* parent, const std::string& filter) = 0;
    // A file-save dialog (overwrite asked there); the chosen host path.
    virtual std::optional<std::string> AskSaveFile(QWidget* parent, const std::string& defaultName,
                                                   const std::string& filter, const std::string& defaultSuffix) = 0;
    // The print dialog over `printer`; false on Cancel.
    virtual bool AskPrinter(QWidget* parent, QPrinter& printer) = 0;
    // Runs one of the program's modal dialogs; its result (QDialog::Accepted...).
    virtual int RunDialog(QDialog& dialog) = 0;
};

} // namespace qarn::clarifex
