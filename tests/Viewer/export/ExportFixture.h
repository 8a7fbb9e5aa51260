#pragma once
// What the export tests share: recordings written with QsfWriter into the
// test process's drives, a page that records what the engine tells it, and
// the drive table of a test.

#include "Viewer/export/PartialSave.h"
#include "Viewer/playback/QsfWriter.h"

#include "ScriptedPrompter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace exporttest {

// The recording of `frames` frames 40 ms apart from 09:00:00 on 5 January
// 2024, a key frame every `keyEvery`, each frame's payload `payloadSize`
// bytes telling it apart, written to the Windows path.
QsfWriter MakeRecording(const std::string& windowsPath, int frames, int keyEvery, QsfRecordingLayout layout = {},
                        size_t payloadSize = 200);

// Gives the process the drives "C=...;D=...;E=...,2" (each a fresh folder
// below the test's folder): letters and types as given; returns their host
// roots in the same order.
std::vector<std::filesystem::path> UseDrives(const std::vector<std::pair<char, int>>& drives);

// Every file below a host folder, as paths relative to it.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

class RecordingPage : public qarn::exporting::IExportPage {
public:
    qarn::platform::Prompter& Prompter() override { return prompter; }
    void SetProgress(int percent) override { progress.push_back(percent); }
    int64_t DiscFreeKilobytes() override { return discFree; }
    SlotTime Now() override { return now; }
    void StillsStarted(int total) override
    {
        m_total = total;
        m_count = 0;
        counts.push_back("0 / " + std::to_string(total));
    }
    void StillSaved() override { counts.push_back(std::to_string(++m_count) + " / " + std::to_string(m_total)); }

    qarn::test::ScriptedPrompter prompter;
    std::vector<int> progress;
    std::vector<std::string> counts;
    int64_t discFree = -1;
    SlotTime now = 0;

private:
    int m_total = 0;
    int m_count = 0;
};

SlotTime At(int hour, int minute, int second, int millisecond = 0);

} // namespace exporttest
