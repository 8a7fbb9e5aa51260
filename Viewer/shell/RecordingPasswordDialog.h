#pragma once
// The password question of a protected recording: the video password and
// the audio password, the latter the same as the video one while "Same As
// Video" is ticked. Mode 1 asks the first time, mode 2 after a wrong answer.
// The callers compare the digests.

#include "Platform/Prompter.h"
#include "Viewer/shell/PasswordTemplate.h"

#include <QDialog>

namespace qarn::lang {
class StringTable;
}

namespace qarn::shell {

class RecordingPasswordDialog : public QDialog {
public:
    RecordingPasswordDialog(int mode, const lang::StringTable& strings, unsigned codePage, QWidget* parent = nullptr);

    // OK with the two texts, or not OK after Cancel.
    const platform::PasswordEntry& Entry() const { return m_entry; }
    const PasswordTemplate& Widgets() const { return m_widgets; }

private:
    PasswordTemplate m_widgets;
    platform::PasswordEntry m_entry;
};

} // namespace qarn::shell
