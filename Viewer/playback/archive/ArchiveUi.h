#pragma once
// What the archive shows the user, reached through an interface so that the
// programs plug in their dialogs and tests record what would be shown.

#include <string>

namespace qarn::playback {

inline constexpr int kNoFilesPreviousHourId = 61205;
inline constexpr const char* kNoFilesPreviousHourText = "There are no saved files in the previous hour.";
inline constexpr int kNoFilesNextHourId = 61206;
inline constexpr const char* kNoFilesNextHourText = "There are no saved files in the next hour.";

class ArchiveUi {
public:
    virtual ~ArchiveUi() = default;

    // A plain message box with a string-table text (English text given).
    virtual void ShowMessage(int stringId, const std::string& englishText) = 0;

    // The modeless please-wait dialog ("Please wait for a moment.") with a
    // progress bar from 0 to 100.
    virtual void ShowProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void HideProgress() = 0;
};

// Shows nothing; the file manager's default until the program sets its own.
class SilentArchiveUi final : public ArchiveUi {
public:
    void ShowMessage(int, const std::string&) override { }
    void ShowProgress() override { }
    void SetProgress(int) override { }
    void HideProgress() override { }
};

} // namespace qarn::playback
