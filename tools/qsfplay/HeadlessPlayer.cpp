#include "tools/qsfplay/HeadlessPlayer.h"

#include "Viewer/playback/archive/FileManager.h"
#include "Viewer/playback/engine/FileManagerIndex.h"
#include "Viewer/playback/engine/PlaybackEngine.h"
#include "Viewer/playback/engine/SiteAudioPlayer.h"
#include "tools/qsfplay/HeadlessWindow.h"
#include "tools/qsfplay/PosPrinting.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace qarn::qsfplay {

namespace {

using namespace qarn::engine;

// The main thread's queue of posted calls.
class CallQueue : public IUiThread {
public:
    void Post(std::function<void()> call) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        m_cv.notify_one();
    }
    // Runs the queued calls, waiting up to `ms` for the first.
    void RunFor(int ms)
    {
        std::deque<std::function<void()>> calls;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_calls.empty(); });
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_calls;
};

// Standard timers that fire by their periods when the main loop ticks.
class PeriodicTimerHost : public IStdTimerHost {
public:
    explicit PeriodicTimerHost(qarn::platform::Clock& clock) : m_clock(clock) {}
    uint32_t SetTimer(unsigned periodMs) override
    {
        const uint32_t id = ++m_lastId;
        m_timers[id] = {periodMs, m_clock.TickMs64() + periodMs};
        return id;
    }
    bool KillTimer(uint32_t id) override { return m_timers.erase(id) > 0; }
    void Tick()
    {
        const uint64_t now = m_clock.TickMs64();
        std::vector<uint32_t> due;
        for (auto& [id, timer] : m_timers) {
            if (timer.next <= now) {
                timer.next = now + timer.period;
                due.push_back(id);
            }
        }
        for (uint32_t id : due)
            CStdTimer::StdTimerProc(*this, id);
    }

private:
    struct Timer {
        unsigned period;
        uint64_t next;
    };
    qarn::platform::Clock& m_clock;
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_lastId = 0;
};

std::string TimeText(SlotTime t)
{
    int h = 0, m = 0, s = 0, ms = 0, d = 0;
    SplitTimeValue(t, h, m, s, ms, d);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d%s", h, m, s, ms, d ? "d" : "");
    return text;
}

class PrintingView : public ViewServices {
public:
    explicit PrintingView(std::ostream& out) : m_out(out) {}
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        m_out << "view " << message << ' ' << wParam << ' ' << lParam << '\n';
    }
    int SelectedChannel() const override { return 0; }
    ViewRect SkinVideoArea() const override { return {}; }
    bool HasTimeLine() const override { return false; }
    void SetTimeLineRowTitle(int, const std::string&) override {}
    std::string ApplicationName() const override { return "qsfplay"; }

private:
    std::ostream& m_out;
};

// Message boxes are printed (a question is answered No) and those that
// ask nothing counted as errors; the password dialog takes the next line
// of the passwords, and is cancelled when there is none.
class PrintingPrompter : public qarn::platform::Prompter {
public:
    PrintingPrompter(std::ostream& out, IUiThread& ui, std::istream* passwords)
        : m_out(out), m_ui(ui), m_passwords(passwords)
    {
    }
    int MessageBox(const std::string& text, const std::string&, unsigned style) override
    {
        m_out << "message " << text << '\n';
        if ((style & qarn::platform::MB_YESNO) != qarn::platform::MB_YESNO)
            ++m_errors;
        return qarn::platform::IDNO;
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        m_ui.Post([this, text = std::move(text), caption = std::move(caption), style] {
            MessageBox(text, caption, style);
        });
    }
    qarn::platform::PasswordEntry AskPassword(int) override
    {
        std::string line;
        if (!m_passwords || !std::getline(*m_passwords, line))
            return {};
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return {true, line, ""};
        return {true, line.substr(0, tab), line.substr(tab + 1)};
    }
    int Errors() const { return m_errors; }

private:
    std::ostream& m_out;
    IUiThread& m_ui;
    std::istream* m_passwords;
    int m_errors = 0;
};

int ScreenModeFor(int channels)
{
    if (channels <= 1)
        return 1;
    if (channels <= 4)
        return 4;
    return channels <= 9 ? 9 : 16;
}

} // namespace

int PlayArchive(const PlayOptions& options, std::ostream& out)
{
    qarn::platform::Clock& clock = qarn::platform::SystemClock();
    CallQueue ui;
    PeriodicTimerHost timers(clock);
    PrintingView view(out);
    PrintingPrompter prompter(out, ui, options.passwords);
    DisplayResources display;

    qarn::playback::clsFileManager files;
    files.SetChannelCount(options.channels);
    files.SetClock(clock);
    files.CatalogueAllRoots();
    files.LoadDay(options.year, options.month, options.day, 0);
    FileManagerIndex index(files);

    PlaybackEngine* enginePointer = nullptr;
    EngineServices services{view, prompter, ui, timers, clock, display,
        [&](int channel) -> std::unique_ptr<IVideoWindow> {
            auto shown = [&, channel](SlotTime t, bool first) {
                if (options.onPicture)
                    options.onPicture(channel, t, enginePointer->Site(channel).GetPlayClock());
                ui.Post([&, channel, t, first] {
                    CClientSite& site = enginePointer->Site(channel);
                    site.UpdateShownTime(t);
                    if (first) {
                        out << "first " << channel << ' ' << TimeText(t) << '\n';
                        site.NoteFirstPicture();
                        if (options.mode != kPlayForward)
                            site.ExecuteCommand(options.mode, 0);
                    }
                    out << "picture " << channel << ' ' << TimeText(t) << '\n';
                });
            };
            return std::make_unique<HeadlessWindow>(enginePointer->State(), enginePointer->Words().paceAdjustment,
                clock, shown);
        },
        [&](int channel) { return MakePrintingPosWindow(*enginePointer, channel, ui, out); },
        [&](int channel) -> std::unique_ptr<ISiteAudio> {
            auto opened = [&, channel](uint32_t rate, uint8_t channels, bool ok) {
                ui.Post([&, channel, rate, channels, ok] {
                    out << "audio " << channel << ' ';
                    if (ok)
                        out << rate << ' ' << static_cast<int>(channels) << '\n';
                    else
                        out << "failed\n";
                });
            };
            return std::make_unique<SiteAudioPlayer>(clock, prompter, opened);
        },
        nullptr};
    PlaybackEngine engine(services, options.channels);
    enginePointer = &engine;
    engine.SetRecordingIndex(&index);
    PlayState& state = engine.State();
    state.playMode = options.mode;
    state.speed = options.speed;
    state.screenMode = ScreenModeFor(options.channels);
    engine.InitializeSites();

    std::vector<std::string> paths(static_cast<size_t>(options.channels));
    std::vector<bool> ended(static_cast<size_t>(options.channels), false);
    int opened = 0;
    for (int c = 0; c < options.channels; ++c) {
        CClientSite& site = engine.Site(c);
        site.OpenAtTime(options.year, options.month, options.day, options.hour, options.minute, options.second, 0, 0,
            OpenKind::AtTime);
        paths[static_cast<size_t>(c)] = site.Path();
        if (site.Path().empty()) {
            out << "none " << c << '\n';
        } else {
            out << "open " << c << ' ' << site.Path() << '\n';
            ++opened;
        }
    }
    if (opened == 0)
        return kExitNoneOpened;

    engine.StartClockTimers();
    const uint64_t until = clock.TickMs64() + static_cast<uint64_t>(options.seconds) * 1000u;
    while (clock.TickMs64() < until) {
        ui.RunFor(5);
        timers.Tick();
        bool playing = false;
        for (int c = 0; c < options.channels; ++c) {
            CClientSite& site = engine.Site(c);
            const size_t i = static_cast<size_t>(c);
            if (site.Path() != paths[i] && !site.Path().empty()) {
                paths[i] = site.Path();
                out << "file " << c << ' ' << paths[i] << '\n';
            }
            const bool atEnd = !site.IsIdle();
            if (atEnd && !ended[i])
                out << "end " << c << '\n';
            ended[i] = atEnd;
            playing = playing || (!paths[i].empty() && !atEnd);
        }
        if (!playing)
            break;
    }
    engine.StopClockTimers();
    for (int c = 0; c < options.channels; ++c) {
        engine.Site(c).SignalStop();
        engine.Site(c).CloseRecording(true, true);
    }
    ui.RunFor(0);
    return prompter.Errors() > 0 ? kExitError : kExitPlayed;
}

} // namespace qarn::qsfplay
