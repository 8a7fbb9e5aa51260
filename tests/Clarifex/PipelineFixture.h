#pragma once

// Recordings of generated, really encoded pictures and the fakes the
// decoding pipeline runs with in tests.

#include "Clarifex/core/DecodingPipeline.h"
#include "Clarifex/core/Messages.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Platform/KeyStore.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/QsfWriter.h"
#include "tools/qsfgen/VideoCoding.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clarifextest {

struct RecordedMessages : qarn::clarifex::Messages {
    void PostSkinMessage(const std::string& key) override;
    void PostFixedMessage(const std::string& text) override;
    std::vector<std::string> Taken();

    std::mutex lock;
    std::vector<std::string> posted;
};

struct ScriptedPrompter : qarn::platform::Prompter {
    int MessageBox(const std::string&, const std::string&, unsigned) override { return qarn::platform::IDOK; }
    void PostMessageBox(std::string, std::string, unsigned) override {}
    qarn::platform::PasswordEntry AskPassword(int) override { return password; }
    qarn::platform::PasswordEntry password;
};

struct SilentTrace : qarn::clarifex::TraceOutput {
    bool MonitorPresent() override { return true; }
    void ToMonitor(std::string_view line) override;
    void ToDebugger(std::string_view line) override { ToMonitor(line); }
    std::vector<std::string> Lines();

    std::mutex lock;
    std::vector<std::string> lines;
};

// A recording of `frames` generated pictures 200 ms apart (a key frame
// every 5), starting at 09:00:00, with the pictures' own 4:2:0 planes.
struct GeneratedRecording {
    std::string path; // Windows path on drive C:
    std::vector<qsfgen::Picture> pictures;
    QsfRecordingLayout layout;
};

struct RecordingRequest {
    qsfgen::VideoCoding coding = qsfgen::VideoCoding::Mpeg4;
    int frames = 12;
    int width = 352;
    int height = 288;
    std::optional<qsf::Guid> videoClass; // instead of the coding's own
    std::string name = "090000.qsf";
    std::uint32_t frameStep = 200;
    // Times of the frames, when not frameStep apart.
    std::vector<std::uint32_t> times;
    // The width the video property states, when not the pictures' own.
    std::optional<std::uint16_t> propertyWidth;
    // Protection flags; the password's digest is stored, and with the
    // key-from-password flag it also enters the payload key.
    std::uint8_t protection = 0;
    std::string password;
};

// False when the coding's encoder is not available.
bool MakeRecording(const RecordingRequest& request, GeneratedRecording& out);

// The picture as the pipeline's converter turns it into bottom-up BGR.
std::vector<std::uint8_t> ReferenceRgb(const qsfgen::Picture& picture);

// Peak signal-to-noise ratio in dB (99 for identical pictures).
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// Aborts the test program when not disarmed in time: a hang fails loudly
// instead of running into the harness's time-out.
class Watchdog {
public:
    explicit Watchdog(int seconds);
    ~Watchdog();

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::thread m_thread;
};

// Everything a pipeline needs, owned together.
struct PipelineRig {
    PipelineRig();
    qarn::clarifex::PipelineServices Services();

    RecordedMessages messages;
    ScriptedPrompter prompter;
    SilentTrace traceOutput;
    qarn::clarifex::DebugMonitorTrace trace{traceOutput};
    qarn::platform::FakeClock clock;
    QsfFixedKeyStream fixedKey{std::nullopt};
    qarn::platform::KeyStore machine{qarn::platform::Hive::LocalMachine};
    qarn::com::ComActivator activator;
    std::string vendor = "GenuineIntel";
};

} // namespace clarifextest
