/*
 * Holds the skin's layout as tables in screen pixels, built afresh and returned by value on each
 * call. Many places hang on two anchors, the left of the right column and the top of the bottom
 * band, but others are plain numbers, so moving an anchor does not move everything. SkinFile
 * writes the tables as XML and SkinPainter draws from them. The functions that measure text need a
 * QGuiApplication to exist first.
 */
#include "SkinGeometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace skinmaker {

namespace {

// The right column: date, time, calendar, channels and screen modes.
constexpr int kColumnLeft = 796;
// The bottom band: transport, sliders, time line and the function buttons.
constexpr int kBandTop = 598;

// The pitch runs from left edge to left edge: 36-pixel buttons at a pitch of 40 leave gaps of 4.
// The other ButtonSpec fields keep their defaults: own picture file, no number, no panel.
void AddRow(std::vector<ButtonSpec>& out, std::initializer_list<std::pair<const char*, Icon>> row, int left, int top,
    QSize size, int pitch)
{
    int x = left;
    for (const auto& [name, icon] : row) {
        out.push_back({ name, QRect(QPoint(x, top), size), icon });
        x += pitch;
    }
}

} // namespace

// Both the "MainScreenRect" entry and the frame painted in DrawBackground use this, so they move
// together.
QRect ScreenRect()
{
    return QRect(8, 8, 768, 576);
}

// Sliders() repeats these edges as plain numbers for the two "Vindex" sliders, so a move here
// needs one there.
QRect TimeLineRect()
{
    return QRect(16, 662, 740, 78);
}

// The rows are (78 - 16) / 4 = 15 pixels high after rounding down, which gives letters of 11
// pixels.
int TimeLineTitleWidth()
{
    // Four rows under a 16-pixel ruler; the title's letters are a row less
    // 4 pixels high, with 5 pixels before and 10 after them.
    const int rowHeight = (TimeLineRect().height() - 16) / 4;
    QFont font("DejaVu Sans");
    font.setPixelSize(rowHeight - 4);
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("32.Camera")) + 5 + 10 + 2;
}

// The width is eleven cells of 16 pixels, the ten digits and the colon of DrawDigitStrip.
QRect TimeStripRect()
{
    return QRect(kColumnLeft + 16, 72, 176, 28);
}

// The names are keys as well: they choose the tooltip, the picture file or source cell, and the
// menu icon in ToolItemIcon.
std::vector<ButtonSpec> Buttons()
{
    std::vector<ButtonSpec> out;
    AddRow(out,
        { { "Go_Start", Icon::GoStart }, { "Fast_Backward", Icon::FastBackward },
            { "Backward_Step", Icon::StepBackward }, { "Backward_Play", Icon::PlayBackward }, { "Pause", Icon::Pause },
            { "Forward_Play", Icon::Play }, { "Forward_Step", Icon::StepForward },
            { "Fast_Forward", Icon::FastForward }, { "Go_End", Icon::GoEnd },
            { "Previous_Time", Icon::PreviousHour }, { "Next_Time", Icon::NextHour } },
        16, kBandTop, QSize(36, 32), 40);
    // Muting swaps the two mute buttons in one place; the view hides "MuteOff" at start.
    out.push_back({ "MuteOn", QRect(630, kBandTop + 2, 28, 28), Icon::Sound });
    out.push_back({ "MuteOff", QRect(630, kBandTop + 2, 28, 28), Icon::SoundMuted });
    // Function buttons: four by four at the bottom right.
    AddRow(out, { { "Zoom", Icon::Zoom }, { "Panorama", Icon::Panorama }, { "Next", Icon::NextGroup },
                    { "Search", Icon::Search } },
        868, kBandTop, QSize(34, 34), 38);
    AddRow(out, { { "Search_Event", Icon::Event }, { "Image_Adjust", Icon::Adjust }, { "Partial_Save", Icon::Clip },
                    { "CD_Backup", Icon::Disc } },
        868, kBandTop + 40, QSize(34, 34), 38);
    AddRow(out, { { "Print", Icon::Print }, { "Trovix", Icon::Motion }, { "Option", Icon::Gear },
                    { "Tools", Icon::Tools } },
        868, kBandTop + 80, QSize(34, 34), 38);
    AddRow(out, { { "Zoom_Crop", Icon::ZoomCrop } }, 868, kBandTop + 120, QSize(34, 34), 38);
    // Fourth column of the block, 868 + 3 * 38 = 982; the two places after "Zoom_Crop" stay empty.
    AddRow(out, { { "Power", Icon::Power } }, 868 + 3 * 38, kBandTop + 120, QSize(34, 34), 38);
    // The time line's arrows, as a cross beside it.
    out.push_back({ "Vindex_ArrowUp", QRect(808, 662, 24, 20), Icon::Up });
    out.push_back({ "Vindex_ArrowLeft", QRect(782, 686, 24, 20), Icon::Left });
    out.push_back({ "Vindex_ArrowRight", QRect(834, 686, 24, 20), Icon::Right });
    out.push_back({ "Vindex_ArrowDown", QRect(808, 710, 24, 20), Icon::Down });
    // Calendar steps around their texts.
    const QSize step(20, 20);
    // Each call adds a single button, so the pitch of 0 has no effect. The steps leave 2 pixels to
    // their text: this one ends at 816, the year's well runs from 818 to 862, and the next step
    // starts at 864.
    AddRow(out, { { "Calendar_Year_Down", Icon::Left } }, kColumnLeft, 282, step, 0);
    AddRow(out, { { "Calendar_Year_Up", Icon::Right } }, kColumnLeft + 68, 282, step, 0);
    AddRow(out, { { "Calendar_Month_Down", Icon::Left } }, kColumnLeft + 100, 282, step, 0);
    AddRow(out, { { "Calendar_Month_Up", Icon::Right } }, kColumnLeft + 160, 282, step, 0);
    AddRow(out, { { "Calendar_Hour_Down", Icon::Left } }, kColumnLeft, 306, step, 0);
    AddRow(out, { { "Calendar_Hour_Up", Icon::Right } }, kColumnLeft + 68, 306, step, 0);
    AddRow(out, { { "Calendar_Min_Down", Icon::Left } }, kColumnLeft + 100, 306, step, 0);
    AddRow(out, { { "Calendar_Min_Up", Icon::Right } }, kColumnLeft + 160, 306, step, 0);
    out.push_back({ "CalendarOnOff", QRect(kColumnLeft + 188, 282, 20, 20), Icon::Calendar });
    out.push_back({ "SearchTime", QRect(kColumnLeft + 188, 306, 20, 20), Icon::GoTime });
    // Screen modes, cut from the source image.
    const std::pair<const char*, Icon> modes[] = { { "Mode01", Icon::Screens1 }, { "Mode04", Icon::Screens4 },
        { "Mode09", Icon::Screens9 }, { "Mode16", Icon::Screens16 } };
    // The size must stay that of a mode cell in SourceCell. The number stays 0, which makes
    // SourceCell choose by name.
    for (int i = 0; i < 4; ++i)
        out.push_back({ modes[i].first, QRect(kColumnLeft + 4 + 52 * i, 560, 48, 22), modes[i].second, 0, true });
    // Channel buttons, one-based, four to a row, one panel per channel count.
    for (int panel : kChannelPanels) {
        // Each panel starts again at channel 1, so the panels lie over one another and "Channel01"
        // has the same place in all of them.
        for (int n = 1; n <= panel; ++n) {
            const int i = n - 1;
            // The label counts from one, the place from zero: channel 6 has i = 5, so column 1 and
            // row 1, at 852, 363. Channel 32 ends at 548, above the screen modes at 560.
            out.push_back({ QString::asprintf("Channel%02d", n).toStdString(), QRect(kColumnLeft + 4 + 52 * (i % 4), 336 + 27 * (i / 4), 48, 23),
                Icon::Number, n, true, panel });
        }
    }
    return out;
}

// The "Vindex" sliders follow the time line's edges: the vertical one stands 4 pixels to its
// right, the other 4 pixels below it.
std::vector<SliderSpec> Sliders()
{
    return {
        { "Speed_Slider", QRect(476, kBandTop + 16, 140, 16), false },
        { "Volume_Slider", QRect(666, kBandTop + 8, 100, 16), false },
        { "Play_Pos_Slider", QRect(16, 640, 760, 16), false },
        { "Vindex_SliderChannel", QRect(760, 662, 12, 78), true },
        { "Vindex_SliderTime", QRect(16, 744, 740, 12), false },
    };
}

// The entries with a fifth value are centred through TextRect; the others use their rectangle
// unchanged.
std::vector<TextSpec> TextOuts()
{
    return {
        { "Date", QRect(kColumnLeft, 44, 208, 22), -15, "" },
        { "Time", QRect(kColumnLeft, 72, 208, 28), -20, "" },
        { "PlaySpeed", QRect(476, kBandTop, 140, 14), -11, "x1" },
        { "Calendar_Year", QRect(kColumnLeft + 22, 282, 44, 20), -12, "", "0000" },
        { "Calendar_Month", QRect(kColumnLeft + 122, 282, 36, 20), -12, "", "00" },
        { "Calendar_Hour", QRect(kColumnLeft + 22, 306, 44, 20), -12, "", "00" },
        { "Calendar_Min", QRect(kColumnLeft + 122, 306, 36, 20), -12, "", "00" },
        { "CalendarDate", QRect(kColumnLeft, 106, 208, 18), -12, "" },
    };
}

QRect TextRect(const TextSpec& text)
{
    if (!text.widest)
        return text.rect;
    QFont font("DejaVu Sans");
    font.setPixelSize(std::abs(text.fontSize));
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QString::fromLatin1(text.widest));
    // Half the spare room goes in front: a 32-pixel text in the 44-pixel well at 818 starts at
    // 824. A text wider than its well starts at the well's edge, not before it.
    const int left = text.rect.left() + std::max(0, (text.rect.width() - width) / 2);
    const int top = text.rect.top() + std::max(0, (text.rect.height() - metrics.height()) / 2);
    // Up to the well's right and bottom, so that no text is shortened.
    return QRect(QPoint(left, top), text.rect.bottomRight());
}

// "Calendar" lies 2 pixels inside the well that DrawBackground paints with its own numbers.
std::vector<RectSpec> Rects()
{
    return {
        { "MainScreenRect", ScreenRect() },
        { "Calendar", QRect(kColumnLeft, 126, 208, 150) },
        { "Filter_Dlg_Pos", QRect(500, 300, 260, 280) },
        { "DrawTitleInfo", QRect(6, 4, 120, 16) },
        { "DrawDateInfo", QRect(6, 22, 120, 16) },
        { "DrawTimeInfo", QRect(6, 40, 120, 16) },
        { "DrawDSTInfo", QRect(130, 40, 30, 16) },
        { "DrawFrameCntInfo", QRect(6, 58, 120, 16) },
        { "DrawAudioInfo", QRect(166, 40, 20, 16) },
        { "DrawDeinterlaceInfo", QRect(190, 40, 20, 16) },
    };
}

// Names shared with Buttons() give the menu its icons; "Pos" has no button and takes the fallback
// in ToolItemIcon.
std::vector<const char*> ToolItems()
{
    return { "Search_Event", "Image_Adjust", "Partial_Save", "CD_Backup", "Trovix", "Pos", "Option", "Power" };
}

} // namespace skinmaker
