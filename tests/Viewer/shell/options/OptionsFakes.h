/*
 * Records what the sheet asks for instead of acting on it: message texts, stored settings,
 * refusals and applied volumes go into plain vectors that a test reads afterwards. SheetFixture
 * owns the fakes together with the play state and ties them into one setup.
 */
#pragma once
// What the option sheet's tests stand in for: the operator's message boxes
// and the "CD Search" box's services; and the sheet's setup over them.

#include "Platform/Prompter.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/options/OptionSheetDialog.h"
#include "Viewer/shell/options/PrinterWizard.h"
#include "Viewer/state/PlayState.h"

#include <QLabel>
#include "Viewer/shell/view/OptionSheet.h"

#include <string>
#include <vector>

namespace qarn::test {

struct RecordingPrompter : platform::Prompter {
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        // Answers OK at once, so no box can hold up a test.
        boxes.push_back(text);
        return platform::IDOK;
    }
    void PostMessageBox(std::string text, std::string, unsigned) override { boxes.push_back(std::move(text)); }
    platform::PasswordEntry AskPassword(int) override { return {}; }
    std::vector<std::string> boxes;
};

struct ScriptedCdSearch : view::CdSearchServices {
    void WriteCdSearch(const std::string& value) override { writes.push_back(value); }
    std::string CdDriveLetters() override { return "e"; }
    bool MediaReady(const std::string&) override { return mediaReady; }
    void Refuse(const std::string& text) override { refusals.push_back(text); }
    bool mediaReady = false;
    std::vector<std::string> writes;
    std::vector<std::string> refusals;
};

struct SheetFixture {
    // The default command, "true", is a program that ends at once with success, for tests that do
    // not care about the printer.
    explicit SheetFixture(bool skin, QStringList printerCommand = { QStringLiteral("true") })
        : printer(std::move(printerCommand))
    {
        setup.skin = skin;
        // The callbacks capture this, so a fixture must stay where it was built and not be copied
        // or moved.
        setup.applyVolume = [this](int volume) { applied.push_back(volume); };
        setup.passwordPage = [] { return new QLabel(QStringLiteral("password rows")); };
        setup.passwordPageLeft = [this] { ++passwordLeaves; };
    }
    PlayState play;
    std::string cdDrives = "old";
    ScriptedCdSearch cdSearch;
    shell::PrinterWizard printer;
    RecordingPrompter prompter;
    lang::StringTable strings;
    std::vector<int> applied;
    int passwordLeaves = 0;
    // Stays below the members it is built from, since members are initialised in the order they
    // are declared. The constructor's body fills in the callbacks.
    shell::OptionSheetSetup setup { false, false, play, cdDrives, cdSearch, printer, prompter, strings, {}, {}, {} };
};

} // namespace qarn::test
