/*
 * Keeps message ids, texts and percentages in the order of the calls and counts how often progress
 * was shown and hidden, so that a test can compare them after the code under test has run.
 */
#pragma once
// An ArchiveUi that records what would be shown.

#include "Viewer/playback/archive/ArchiveUi.h"

#include <vector>

namespace qarn::playback::test {

class RecordingUi final : public ArchiveUi {
public:
    void ShowMessage(int stringId, const std::string& englishText) override
    {
        messages.push_back(stringId);
        texts.push_back(englishText);
    }
    void ShowProgress() override { ++shown; }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void HideProgress() override { ++hidden; }

    std::vector<int> messages;
    std::vector<std::string> texts;
    std::vector<int> progress;
    int shown = 0;
    int hidden = 0;
};

} // namespace qarn::playback::test
