#pragma once
// The default skin's layout on a 1024 x 768 screen: where every element
// goes and what its picture shows. The drawing and the skin file are both
// made from these tables, so pictures and places always agree.

#include <QColor>
#include <QRect>

#include <string>
#include <vector>

namespace skinmaker {

inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;

// The look: graphite panels and one accent.
inline const QColor kBackground(0x1B, 0x1E, 0x23);
inline const QColor kPanel(0x25, 0x29, 0x30);
inline const QColor kWell(0x1F, 0x23, 0x29); // sunk areas: time line, calendar, date and time
inline const QColor kFace(0x31, 0x36, 0x3E);
inline const QColor kFaceHover(0x3F, 0x46, 0x50);
inline const QColor kAccent(0x2E, 0x9B, 0xF0);
inline const QColor kIcon(0xC9, 0xCF, 0xD7);
inline const QColor kIconHover(0xFF, 0xFF, 0xFF);
inline const QColor kIconDisabled(0x5A, 0x61, 0x6B);
inline const QColor kVideo(0x08, 0x09, 0x0B);

enum class Icon {
    GoStart, FastBackward, StepBackward, PlayBackward, Pause, Play, StepForward, FastForward, GoEnd, PreviousHour,
    NextHour, Sound, SoundMuted, Zoom, ZoomCrop, Panorama, NextGroup, Search, Event, Adjust, Clip, Disc, Print, Motion, Gear, Tools, Power,
    Calendar, GoTime, Up, Down, Left, Right, Screens1, Screens4, Screens9, Screens16, Number
};

struct ButtonSpec {
    std::string name;
    QRect rect; // one picture
    Icon icon;
    int number = 0; // the label of Icon::Number
    bool fromSource = false; // cut from the source image instead of its own file
    int channelPanel = 0; // inside the panel for this channel count; 0: everywhere
};

struct SliderSpec {
    const char* name;
    QRect rect;
    bool vertical;
};

struct TextSpec {
    const char* name;
    QRect rect; // the well it sits in
    int fontSize; // GDI: negative is the character height
    const char* content;
    const char* widest = nullptr; // when set, the text is placed centred in its well for this width
};

// The rectangle written for a text: texts are drawn from their rectangle's
// top-left corner, so a centred one starts where its widest content would
// be centred in the well.
QRect TextRect(const TextSpec& text);

struct RectSpec {
    const char* name;
    QRect rect;
};

std::vector<ButtonSpec> Buttons();
std::vector<SliderSpec> Sliders();
std::vector<TextSpec> TextOuts();
std::vector<RectSpec> Rects();
QRect ScreenRect();
QRect TimeLineRect();
QRect TimeStripRect();
// The time line's row titles ("32.Camera") fit their column.
int TimeLineTitleWidth(); // the digit strips "Time" and "DSTTime": 11 cells
// The Tools menu's items, in order.
std::vector<const char*> ToolItems();
// The channel counts that have a channel panel.
inline constexpr int kChannelPanels[] = { 4, 8, 16, 32 };

} // namespace skinmaker
