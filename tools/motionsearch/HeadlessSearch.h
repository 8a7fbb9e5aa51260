#pragma once
// The search engine's surroundings without a window: messages go to
// stderr, the password comes from the command line, rows are collected,
// pictures are converted for the analytics server and not shown, and the
// engine's pacing sleeps are skipped.

#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/ISearchVideoWindow.h"
#include "Viewer/display/Dither.h"

#include "Platform/Clock.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace motionsearch {

using namespace qarn::trovix;

class HeadlessHost final : public ISearchHost {
public:
    explicit HeadlessHost(std::optional<std::string> password) : m_password(std::move(password)) {}

    void SetTimer(SearchTimer timer) override;
    void ShowMessage(SearchMessage id, const std::string& text) override;
    std::optional<std::string> AskFilePassword() override;
    int AskDaylight() override { return 1; }
    void NoteSkippedDamage(const std::string& text) override;
    // Nothing is saved or printed headless.
    std::optional<SaveImageChoice> AskSaveImagePath(const std::string&) override { return std::nullopt; }
    bool AskYesNo(const std::string&) override { return false; }
    bool HasDefaultPrinter() override { return false; }
    void ShowScanProgress(int) override {}
    void CloseScanProgress() override {}
    bool HasResultList() const override { return true; }
    void AddResultRow(const ResultRow& row) override;
    void DeleteAllResultRows() override;
    void SetTimeText(const std::string&) override {}

    // Waits until one of the timers was set; the one set.
    SearchTimer WaitForAny(const std::vector<SearchTimer>& timers);
    std::vector<ResultRow> Rows();
    bool MessageShown();
    size_t MessageCount();

private:
    std::optional<std::string> m_password;
    bool m_asked = false;
    size_t m_messages = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<SearchTimer> m_timers;
    std::vector<ResultRow> m_rows;
};

class HeadlessWindow final : public ISearchVideoWindow {
public:
    explicit HeadlessWindow(std::vector<AreaRect> rects) : m_rects(std::move(rects)) {}

    void SetPictureSize(int width, int height, int, int) override;
    void SetFrame(const PicturePlanes&) override {}
    const uint8_t* ConvertFrame(const PicturePlanes& picture) override;
    void Redraw() override {}
    std::vector<AreaRect> SearchRects() const override { return m_rects; }
    bool SaveImage(const std::string&, bool) override { return false; }
    bool Print(const RecordingStamp&, int, const std::string&) override { return false; }

private:
    std::vector<AreaRect> m_rects;
    std::mutex m_drawLock;
    CDither m_dither;
};

// The real clock without the pacing sleeps of playback.
class UnpacedClock final : public qarn::platform::Clock {
public:
    uint64_t TickMs64() override { return qarn::platform::SystemClock().TickMs64(); }
    qarn::platform::LocalTime Now() override { return qarn::platform::SystemClock().Now(); }
    void Sleep(uint32_t) override {}
};

} // namespace motionsearch
