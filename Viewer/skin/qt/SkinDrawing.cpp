// Painting the skin's dialogs: background, texts, date and time, and the
// animated indicators.
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/skin/qt/SkinDatePictures.h"
#include "Viewer/skin/qt/SkinFont.h"
#include "Viewer/skin/qt/SkinIndicatorStep.h"

#include "Platform/Text.h"

#include <QPainter>
#include <QWidget>

using qarn::platform::text::EqualsNoCase;

namespace {

constexpr int kFirstIndicatorTimer = 100;
// The colon follows the ten digits in the strip, at index 10 of 11 cells.
constexpr int kColonCell = 10;
constexpr int kDigitCells = 11;
constexpr qsizetype kMostDateTimeCharacters = 200;

// Width and height come from the element's rectangle, not from its picture, so the rectangle is
// also the size of one frame.
IndicatorMotion MotionOf(const SkinIndicator& indicator)
{
    return { indicator.frames, indicator.step, indicator.direction, indicator.Rect().Width(),
        indicator.Rect().Height() };
}

// Where in the strip the picture at `position` lies.
QPoint StripOffset(const SkinIndicator& indicator, int position)
{
    const IndicatorMotion motion = MotionOf(indicator);
    // Without a step the position is a frame number: frame 3 of a 20-pixel-wide element starts at
    // x 60. With a step it is a pixel offset into the strip.
    if (indicator.step == 0)
        return { motion.width * position, 0 };
    return IndicatorScrollsVertically(motion) ? QPoint(0, position) : QPoint(position, 0);
}

bool IsDateOrTime(const std::string& name)
{
    return name == "Date" || name == "Time" || name == "DSTTime";
}

// Eight cells of the strip: hours, colon, minutes, colon, seconds.
void DrawDigitCells(QPainter& painter, const SkinImage& image, const QTime& time)
{
    // A 110-pixel strip has cells of 10; 14:05:09 picks cells 1, 4, 10, 0, 5, 10, 0, 9, and the 4
    // is copied from x 40.
    const int cell = image.bitmap.width() / kDigitCells;
    const int cells[] = { time.hour() / 10, time.hour() % 10, kColonCell, time.minute() / 10, time.minute() % 10,
        kColonCell, time.second() / 10, time.second() % 10 };
    for (int k = 0; k < 8; ++k) {
        painter.drawImage(QPoint(image.Rect().left + k * cell, image.Rect().top), image.bitmap,
            QRect(cells[k] * cell, 0, cell, image.bitmap.height()));
    }
}

} // namespace

// The drawing order is the stacking order: background, texts, indicators, then MenuBottom on top.
// The result tells only whether the layout is loaded; it is true also for a window that belongs to
// no dialog.
bool CSkinLayout::DrawDialogImages(const QWidget* window, QPainter& painter) const
{
    if (!m_loaded)
        return false;
    for (const SkinDialog& dialog : m_dialogs) {
        if (!window || dialog.window.data() != window)
            continue;
        painter.drawImage(QPoint(0, 0), dialog.background, QRect(0, 0, dialog.width, dialog.height));
        for (const SkinTextOut& text : dialog.texts) {
            if (m_services.drawTexts)
                DrawTextOut(text, painter);
        }
        for (const SkinIndicator& indicator : dialog.indicators) {
            // Stopping an indicator sets shown to -1, and it stays so until a timer step after the
            // next start, so a running one may have nothing to draw yet.
            if (indicator.running && indicator.shown >= 0) {
                const SkinRect& r = indicator.Rect();
                painter.drawImage(QPoint(r.left, r.top), indicator.strip,
                    QRect(StripOffset(indicator, indicator.shown), QSize(r.Width(), r.Height())));
            }
        }
        if (dialog.menuBottomShown) {
            for (const SkinImage& image : dialog.images) {
                if (image.Name() == "MenuBottom")
                    painter.drawImage(QPoint(image.Rect().left, image.Rect().top), image.bitmap);
            }
        }
    }
    return true;
}

void CSkinLayout::DrawTextOut(const SkinTextOut& element, QPainter& painter) const
{
    // The text of a date or time element is a format picture, not something to print; DrawDateTime
    // draws those elements.
    if (element.text.empty() || IsDateOrTime(element.Name()))
        return;
    DrawSkinText(painter, element, QString::fromStdString(element.text));
}

// Daylight time selects the elements named DSTTime and leaves those named Time undrawn, and the
// other way round. Images of the selected name show the time in digit cells and then replace the
// time text; the date is drawn as text in either case.
void CSkinLayout::DrawDateTime(const QWidget* window, const QDateTime& time, bool daylight, QPainter& painter) const
{
    if (!m_loaded)
        return;
    const std::string timeName = daylight ? "DSTTime" : "Time";
    const auto drawFormatted = [&](const SkinTextOut& text, const QString& value) {
        DrawSkinText(painter, text, value.left(kMostDateTimeCharacters), false);
    };
    for (const SkinDialog& dialog : m_dialogs) {
        if (!window || dialog.window.data() != window)
            continue;
        bool digits = false;
        for (const SkinImage& image : dialog.images) {
            if (EqualsNoCase(image.Name(), timeName)) {
                DrawDigitCells(painter, image, time.time());
                digits = true;
            }
        }
        for (const SkinTextOut& text : dialog.texts) {
            const QString picture = QtPictureOfWindows(text.text);
            if (!digits && EqualsNoCase(text.Name(), timeName))
                drawFormatted(text, m_services.locale.toString(time.time(), text.text.empty() ? m_timeFormat : picture));
            else if (EqualsNoCase(text.Name(), "Date"))
                drawFormatted(text, m_services.locale.toString(time.date(), text.text.empty() ? m_dateFormat : picture));
        }
    }
}

SkinTimerSource& CSkinLayout::TimerSource()
{
    return m_services.timers ? *m_services.timers : m_screenTimers;
}

// Mode 0 stops, -1 flips the state, and other values start. Asking for the present state with 0 or
// 1 changes nothing and returns true; false means that the window or the name was not found.
bool CSkinLayout::ShowIndicator(const QWidget* window, const std::string& name, int mode)
{
    SkinDialog* dialog = DialogAt(window);
    if (!dialog)
        return false;
    const auto found = std::find_if(dialog->indicators.begin(), dialog->indicators.end(),
        [&](const SkinIndicator& i) { return EqualsNoCase(i.Name(), name); });
    if (found == dialog->indicators.end())
        return false;
    SkinIndicator& indicator = *found;
    if (mode == static_cast<int>(indicator.running))
        return true;
    // The id carries the element's index: the third indicator has timer 102, which
    // MakeIndicatorTimers turns back into 2.
    const int timer = kFirstIndicatorTimer + static_cast<int>(found - dialog->indicators.begin());
    dialog->indicatorTimers->Stop(timer);
    const bool run = mode == -1 ? !indicator.running : mode != 0;
    if (run) {
        indicator.position = 0;
        if (IndicatorAnimates(MotionOf(indicator)))
            dialog->indicatorTimers->Start(timer, indicator.interval);
    } else {
        // Clearing shown and repainting the rectangle erases the last picture; a start asks for no
        // repaint, as StepIndicator does so itself.
        indicator.shown = -1;
        const SkinRect& r = indicator.Rect();
        dialog->window->update(r.left, r.top, r.Width(), r.Height());
    }
    indicator.running = run;
    return true;
}

void CSkinLayout::StepIndicator(SkinDialog& dialog, size_t index)
{
    if (index >= dialog.indicators.size() || !dialog.window)
        return;
    SkinIndicator& indicator = dialog.indicators[index];
    // The position is shown before it advances, so the first step after a start shows position 0.
    indicator.shown = indicator.position;
    indicator.position = NextIndicatorPosition(MotionOf(indicator), indicator.position);
    const SkinRect& r = indicator.Rect();
    dialog.window->update(r.left, r.top, r.Width(), r.Height());
}

void CSkinLayout::MakeIndicatorTimers(SkinDialog& dialog)
{
    // The callback keeps a reference to the dialog, which therefore has to stay at the same
    // address as long as these timers can fire.
    dialog.indicatorTimers = TimerSource().Make([this, &dialog](int id) {
        StepIndicator(dialog, static_cast<size_t>(id - kFirstIndicatorTimer));
    });
}
