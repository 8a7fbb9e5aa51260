#pragma once

// Plays the recordings of one day from a time on N channels through the
// playback engine, with headless windows, and prints one line per event:
//   open <channel> <path>        a channel opened a recording
//   none <channel>               no recording covers the time
//   first <channel> <time>       the channel's first picture
//   picture <channel> <time>     a picture shown
//   step <channel> <time> <n>    a single step showed n pictures, the last at the time
//   step <channel> none          ... and none in the time left
//   file <channel> <path>        the channel moved on to another file
//   end <channel>                the channel has no further file
//   damage <channel> <path> <what>  reading skipped a damaged stretch
//   clock <channel> <time>       the channel's play clock when the run ended
//   audio <channel> <rate> <n>   the channel set up its sound: rate and channels
//   audio <channel> failed       ... and could not
//   sound <channel> <blocks>     blocks of sound the channel handed its output, at the end
//   message <text>               a message box of the engine
//   view <id> <wParam> <lParam>  a message to the view
//   pos <channel> <line>         a point-of-sale line selected (PosPrinting.h)

#include "Viewer/playback/SlotTime.h"
#include "Viewer/state/PlayMode.h"
#include "tools/qsfplay/PlayerWindow.h"

#include <functional>
#include <iosfwd>
#include <istream>

namespace qarn::qsfplay {

struct PlayOptions {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int channels = 1;
    PlayMode mode = kPlayForward;
    int speed = 0;
    int seconds = 10; // how long to play, at most
    // The engine runs on a fake clock that the run moves on whenever the
    // channels wait for time, so a day plays as fast as decoding allows;
    // --seconds then counts the fake clock.
    bool fakeClock = false;
    // Single steps (modes 18 and 19): once every channel holds its picture,
    // this many steps on all of them, each waiting for every channel to show
    // its next picture; the run ends after the last.
    int steps = 0;
    // The channels' video windows; headless when none is given.
    PlayerWindowFactory makeWindow{};
    // Answers to the password dialog, a line each: the video password, then
    // a tab and the audio password when one is asked for. None left: Cancel.
    std::istream* passwords = nullptr;
    // Told of each picture shown, on its decode thread, with the channel's
    // play clock at that moment.
    std::function<void(int channel, SlotTime picture, SlotTime clock)> onPicture{};
    // Called on the main thread at each turn of the run's loop, and once when
    // the run ends, before the channels close (their pictures still shown).
    std::function<void()> onTurn{};
    std::function<void()> beforeClose{};
};

inline constexpr int kExitPlayed = 0;
inline constexpr int kExitNoneOpened = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitError = 3;

// kExitPlayed when at least one channel played without an error,
// kExitNoneOpened when none opened (or the day has no recordings), kExitError when the engine reported an
// error (an error message box) while playing.
int PlayArchive(const PlayOptions& options, std::ostream& out);

} // namespace qarn::qsfplay
