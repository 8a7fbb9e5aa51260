#pragma once
// What the export benches share: the median of runs and a page that
// answers no question and shows nothing.

#include "Viewer/export/PartialSave.h"
#include "tools/qsfgen/RecordingMaker.h"
#include "tools/qsfgen/SamplePlan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace exportbench {

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

class BenchPage : public qarn::exporting::IExportPage {
public:
    class Quiet : public qarn::platform::Prompter {
    public:
        int MessageBox(const std::string&, const std::string&, unsigned) override { return 2; }
        void PostMessageBox(std::string, std::string, unsigned) override {}
        qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
    } quiet;
    qarn::platform::Prompter& Prompter() override { return quiet; }
    void SetProgress(int) override {}
    SlotTime Now() override { return 0; }
};

// Writes one D1 H.264 recording of camera 1 from 09:00:00 on 5 January 2024
// into drive C's day folder (`cRoot` is the drive's host folder) and gives
// the export's list of it; empty, with the reason said, when it cannot.
inline std::vector<qarn::exporting::RecordingFile> WriteD1Recording(const std::filesystem::path& cRoot, int fps,
    int seconds, const char* program)
{
    qsfgen::SamplePlan plan;
    plan.options.width = 720;
    plan.options.height = 576;
    plan.options.frameRate = fps;
    plan.cameras.push_back({0, qsfgen::VideoCoding::H264, qsfgen::AudioCoding::None, false});
    qsfgen::RecordingPlan recording;
    recording.startSecond = 9 * 3600;
    recording.seconds = seconds;
    plan.recordings.push_back(recording);
    const std::string name = qsfgen::RecordingNameOf(recording);
    const std::filesystem::path source = cRoot / "QarnTech" / "Qarn" / "20240105" / name;
    std::filesystem::create_directories(source.parent_path());
    std::string error;
    if (!qsfgen::WriteRecording(plan, recording, source, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return {};
    }
    return {{"C:\\QarnTech\\Qarn\\20240105\\" + name, 9 * 20000000u, 9 * 20000000u + uint32_t(seconds) * 1000}};
}

} // namespace exportbench
