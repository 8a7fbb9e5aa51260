#include "TimeProbes.h"

#include "Viewer/display/window/qt/VideoWnd.h"
#include "Viewer/shell/ProgramAgent.h"
#include "Viewer/shell/viewqt/TemplateControls.h"
#include "Viewer/shell/viewqt/ViewerView.h"
#include "Viewer/skin/calendar/MonthCalCtrlX.h"
#include "Viewer/playback/SlotTime.h"

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QTimeEdit>

#include <cstdio>
#include <utility>

namespace qarn::shell {
namespace {

std::string ClockOf(SlotTime time)
{
    int hour = 0, minute = 0, second = 0, ms = 0, repeated = 0;
    SplitTimeValue(time, hour, minute, second, ms, repeated);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, ms);
    return text;
}

// The picture a window holds and the time it was drawn for, read until both
// belong to the same drawing.
bool ReadTile(const CVideoWnd& window, QImage& picture, qarn::display::VideoWindowCore::DrawnTime& drawn)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto before = window.LastDrawnTime();
        int width = 0, height = 0;
        const std::vector<uint8_t> bgr = window.CurrentPicture(width, height);
        drawn = window.LastDrawnTime();
        if (bgr.empty() || drawn.picture == kNoSlotTime)
            return false;
        if (before.picture != drawn.picture || before.text != drawn.text)
            continue;
        // Bottom-up BGR rows.
        picture = QImage(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = bgr.data() + static_cast<size_t>(height - 1 - y) * width * 3;
            uint8_t* out = picture.scanLine(y);
            for (int x = 0; x < width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
        return true;
    }
    return false;
}

} // namespace

void AddTimeProbes(ProgramAgent& agent, viewqt::CViewerView& view, const std::filesystem::path& pictureFolder,
    std::function<std::string()> speedText)
{
    agent.AddProbe("tiles", [&view, pictureFolder] {
        std::string reply;
        std::error_code ec;
        std::filesystem::create_directories(pictureFolder, ec);
        for (int c = 0; c < view.Engine().SiteCount(); ++c) {
            const CVideoWnd* window = view.VideoWindow(c);
            if (window == nullptr || !window->isVisible() || !window->HasFirstPicture())
                continue;
            QImage picture;
            qarn::display::VideoWindowCore::DrawnTime drawn;
            if (!ReadTile(*window, picture, drawn))
                continue;
            const std::filesystem::path file = pictureFolder / ("tile" + std::to_string(c) + ".png");
            picture.save(QString::fromStdString(file.string()));
            if (!reply.empty())
                reply += ';';
            reply += std::to_string(c) + '=' + ClockOf(drawn.picture) + '|' + drawn.text;
        }
        return reply;
    });
    agent.AddProbe("speedText", std::move(speedText));
    // The form's date and time pickers and the skin's calendar:
    // "<yyyy-MM-dd> <HH:mm:ss> <calendar yyyy-MM-dd or none>".
    agent.AddProbe("pickers", [&view] {
        const QString date = view.Controls().DatePicker()->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = view.Controls().TimePicker()->time().toString(QStringLiteral("HH:mm:ss"));
        const CMonthCalCtrlX* calendar = view.SkinCalendar();
        const QString shown = calendar ? calendar->SelectedDate().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("none");
        return (date + ' ' + time + ' ' + shown).toStdString();
    });
    // The skin's clock as last drawn ("yyyy-MM-dd HH:mm:ss", "none" before
    // the first refresh or without a skin) and the play-position slider.
    agent.AddProbe("skinClock", [&view] {
        const QDateTime& clock = view.SkinClock();
        return clock.isValid() ? clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() : std::string("none");
    });
    agent.AddProbe("position", [&view] { return std::to_string(view.PlayPosition()); });
    // The skin's calendar texts: year, month, date, hour and minute, "-" for
    // one the skin does not hold, separated by spaces; "none" without a skin.
    agent.AddProbe("calendarTexts", [&view] {
        if (!view.Skin().Loaded())
            return std::string("none");
        std::string texts;
        for (const char* name : {"Calendar_Year", "Calendar_Month", "CalendarDate", "Calendar_Hour", "Calendar_Min"}) {
            const std::string text = view.Skin().Layout().Text(&view, name);
            texts += (texts.empty() ? "" : " ") + (text.empty() ? std::string("-") : text);
        }
        return texts;
    });
    // The view's year, month, day and hour lists: "<chosen>/<entries>" each,
    // separated by spaces.
    agent.AddProbe("dateLists", [&view] {
        std::string lists;
        for (const char* name : {"1379", "1380", "1381", "1383"}) {
            const auto* list = view.findChild<QComboBox*>(QString::fromLatin1(name));
            const std::string chosen = list ? list->currentText().toStdString() : std::string("none");
            const std::string entries = list ? std::to_string(list->count()) : std::string("0");
            lists += (lists.empty() ? "" : " ") + (chosen.empty() ? std::string("-") : chosen) + '/' + entries;
        }
        return lists;
    });
}

} // namespace qarn::shell
