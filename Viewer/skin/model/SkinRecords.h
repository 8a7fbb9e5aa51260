/*
 * Plain data that ReadSkinRecords fills and CSkinManager hands out. The default values here are
 * part of the result, because the readers mostly skip a property the file lacks. Records refer to
 * each other by name or by array index and hold no pointers, so they can be copied freely, but an
 * index means something only within the array of the same read.
 */
#pragma once
// The records of the skin file, one type per kind of element. Every field a
// file leaves out stays empty, 0 or an all-zero rectangle. Text fields hold
// at most their width minus one bytes (the width counted the terminator),
// cut at a whole character.

#include "Viewer/state/PixelRect.h"

#include <cstdint>
#include <string>
#include <vector>

using SkinColor = uint32_t; // COLORREF: 0x00BBGGRR

// Left, top, right, bottom in skin pixels; right and bottom exclusive.
using SkinRect = PixelRect;

// Counted in bytes, so a name holds up to 63, a tooltip up to 127 and a path up to 259; text
// outside ASCII fits fewer characters.
inline constexpr size_t kSkinNameWidth = 64;
inline constexpr size_t kSkinTooltipWidth = 128;
inline constexpr size_t kSkinPathWidth = 260;

// Filled from attributes of the Dialog element itself, not from its children.
struct SkinDialogRecord {
    std::string name;
    SkinRect rect;
    std::string parent;
    // Becomes 1 only for an attribute value of exactly 1, as does popupStyle.
    int initShow = 0;
    int popupStyle = 0;
    std::string showNames;
    std::string hideNames;
};

struct SkinImageRecord {
    std::string name;
    std::string file;
    // Needed beside maskColor because 0 is also a valid colour, black; it is 1 only when the file
    // gave a non-empty mask.
    int hasMask = 0;
    SkinRect rect;
    SkinColor maskColor = 0;
    int attach = 0;
    SkinRect sourceRect;
    int sourceIndex = 0;
    std::string tooltip;
    // Name of the innermost enclosing element that has a type. It is empty when there is none or
    // when that element has no name.
    std::string container;
};

struct SkinButtonRecord {
    std::string name;
    std::string file;
    // Starts at 1 and is held at 1 or more when read, since it also serves as the width factor of
    // sourceRect.
    int imageCount = 1;
    int hasMask = 0;
    SkinColor maskColor = 0;
    SkinRect rect;
    std::string downFile;
    std::string overFile;
    std::string disableFile;
    // Set to 4 for each button inside a radio group, whatever the file says.
    int subFunction = 0;
    // Index in the button array of the first button of its group, shared by the whole group; -1
    // outside a group.
    int radioGroup = -1;
    int initPushed = 0;
    std::string tooltip;
    SkinRect sourceRect;
    int sourceIndex = 0;
    std::string container;
};

struct SkinSliderRecord {
    std::string name;
    std::string file;
    SkinRect rect;
    int vertical = 0;
    std::string thumbFile;
    SkinRect sourceRect;
    SkinRect thumbSourceRect;
    // One index serves both sourceRect and thumbSourceRect.
    int sourceIndex = 0;
    std::string tooltip;
    std::string container;
};

struct SkinTextOutRecord {
    std::string name;
    std::string fontName;
    std::string defaultContent;
    int transparent = 0;
    // May be negative; the reader keeps the sign.
    int fontSize = 0;
    SkinColor fontColor = 0;
    SkinColor backColor = 0;
    SkinRect rect;
    std::string tooltip;
    std::string container;
};

struct SkinRectRecord {
    std::string name;
    SkinRect rect;
    // Stays 0 when the file has no "show" child; any non-zero value is stored as 1.
    int show = 0;
    std::string tooltip;
    std::string container;
};

struct SkinIndicatorRecord {
    std::string name;
    SkinRect rect;
    int count = 0;
    int initShow = 0;
    int timeInterval = 0;
    // Signed, so it can count in either direction within the limit.
    int step = 0;
    int direction = 0;
    std::string file;
    SkinRect sourceRect;
    int sourceIndex = 0;
    std::string tooltip;
    std::string container;
};

struct SkinTitleRecord {
    std::string maker;
    std::string productName;
    std::string productType;
};

struct SkinMainTitleRecord {
    std::string name;
    SkinRect rect;
    std::string file;
    SkinRect sourceRect;
    int sourceIndex = 0;
    int hasMask = 0;
    SkinColor maskColor = 0;
    std::string text;
    SkinColor fontColor = 0;
    SkinColor outlineColor = 0;
    std::string container;
};

// The time line's colours, in the order the file lists them.
inline constexpr const char* kVindexColorNames[] = { "main_bg_color", "main_bg_line_up_left",
    "main_bg_line_down_right", "record_normal", "record_motion", "record_passward", "record_other", "sensor_occur",
    "record_outline_up_left", "record_outline_down_right", "record_bg", "record_line_bg", "hour_line",
    "indicator_line", "date_bg", "date_time_text", "date_time_try", "date_bg_line_up_left", "date_bg_line_down_right",
    "ch_on_bg", "ch_on_line_up_left", "ch_on_line_down_right", "ch_on_title_text", "ch_off_bg",
    "ch_off_line_up_left", "ch_off_line_down_right", "ch_off_title_text", "ch_bg" };
// Taken from the list itself, so a name added there also enlarges the colour array and the reading
// loop.
inline constexpr size_t kVindexColorCount = std::size(kVindexColorNames);

struct SkinVindexSearchRecord {
    std::string name;
    SkinRect rect;
    int maxChannels = 0;
    int channelCount = 0;
    int titleHeight = 0;
    int channelTitleWidth = 0;
    // Parallel to kVindexColorNames: colors[0] belongs to "main_bg_color". Inserting a name in the
    // middle shifts every colour after it.
    SkinColor colors[kVindexColorCount] = {};
    std::string tooltip;
    std::string container;
};

// Popup alignment: horizontal 0 left, 1 right, 2 centred; vertical 0 top,
// 1 bottom, 2 centred.
struct SkinMenuGroupRecord {
    std::string name;
    std::string fontName;
    int fontSize = 0;
    // The default of 2 agrees with what the reader stores for a missing or unknown word.
    int xAlign = 2;
    int yAlign = 2;
    int rightButton = 1;
    std::string buttonName;
    std::string container;
};

struct SkinSubMenuRecord {
    std::string name;
    std::string menuText;
    // Plays the part that the file field has in the other picture records.
    std::string iconImage;
    std::string filePath;
    SkinRect sourceRect;
    int sourceIndex = 0;
    std::string container;
};

// The twelve record arrays of one read.
struct SkinRecords {
    // A read replaces the array of its own kind as a whole and leaves the others alone, so the
    // arrays may come from different reads.
    std::vector<SkinImageRecord> images;
    std::vector<SkinButtonRecord> buttons;
    std::vector<SkinSliderRecord> sliders;
    std::vector<SkinTextOutRecord> texts;
    std::vector<SkinRectRecord> rects;
    std::vector<SkinIndicatorRecord> indicators;
    std::vector<SkinTitleRecord> titles;
    std::vector<SkinVindexSearchRecord> vindex;
    std::vector<SkinSubMenuRecord> subMenus;
    std::vector<SkinMenuGroupRecord> menuGroups;
    std::vector<SkinDialogRecord> dialogs;
    std::vector<SkinMainTitleRecord> mainTitles;
};
