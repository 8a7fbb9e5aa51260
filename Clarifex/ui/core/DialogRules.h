#pragma once
// The main dialog's rules that need no window: its skin file, which commands
// are available, which picture sizes deinterlace, the information line, the
// seek bar's moves and where the window may stand.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::clarifex {

// The skin text file of a Windows locale id: I_<code>.xml, and the language
// index the printed page reads.
struct SkinLanguage {
    std::string_view code;
    int index = 1;
    bool operator==(const SkinLanguage&) const = default;
};
SkinLanguage SkinLanguageOf(std::uint32_t lcid);
// "<exe folder>\Skin\I_<code>.xml"; the exe folder ends in a backslash.
std::string SkinFilePath(std::string_view exeFolder, const SkinLanguage& language);
inline constexpr int kJapaneseIndex = 4;

// The menu and toolbar command ids.
enum CommandId : int {
    kFileOpen = 32772,
    kFileClose = 32779,
    kSaveBitmap = 32775,
    kPrint = 32787,
    kExit = 32776,
    kCopyToClipboard = 32780,
    kFilterOption = 32777,
    kAbout = 32778,
    kToolOpen = 32781,
    kToolClose = 32782,
    kToolSave = 32783,
    kToolPrint = 32786,
    kToolCopy = 32784,
    kToolOption = 32785,
};

// Menu commands that are enabled; each toolbar button follows its item.
struct CommandStates {
    bool open = false;
    bool close = false;
    bool save = false;
    bool print = false;
    bool copy = false;
    bool option = false;
    bool operator==(const CommandStates&) const = default;
};
// Open is for browse mode only; Close also needs a recording, and the
// picture commands need only the recording.
CommandStates AvailableCommands(bool browse, bool recordingOpen);

// Frame sizes that deinterlace; field sizes and every other size do not.
bool DeinterlaceAllowed(int width, int height);

// The camera name of a title: the text after the first "." when what stands
// before it is a number from 1 to 16, else the whole title.
std::string CameraName(std::string_view title);
// "%02d-%02d-%04d Ch. %d : %s" (month, day, year, 1-based channel, camera).
std::string InformationText(int year, int month, int day, int channel, std::string_view title);

// Scroll codes of the seek bar, with the system's numbers.
enum class ScrollCode : int {
    LineLeft = 0,
    LineRight = 1,
    PageLeft = 2,
    PageRight = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Left = 6,
    Right = 7,
    EndScroll = 8,
};
// The time of the frame `steps` frames after the one at or before a time;
// none when there is none.
using FrameLookup = std::function<std::optional<std::uint32_t>(std::uint32_t time, int steps)>;
// Where a scroll code moves the seek bar; none when nothing moves.
std::optional<std::uint32_t> SeekTarget(ScrollCode code, std::uint32_t position, std::uint32_t minimum,
                                        std::uint32_t maximum, std::uint32_t thumb, const FrameLookup& frames);

// A preview label: "%02d:%02d:%02d.%03d" of milliseconds since midnight.
std::string PreviewTime(std::uint32_t ms);

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowRect&) const = default;
};
// Keeps a moving window on the work area: a window smaller than it is
// clamped into it, one as large is put at (0, 0, 800, 600).
WindowRect KeepOnWorkArea(WindowRect proposed, const WindowRect& workArea);

} // namespace qarn::clarifex
