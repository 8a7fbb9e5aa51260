#pragma once

// qsfplay's command line: reads the arguments, plays, and gives the exit
// code. Passwords asked for by protected recordings come from `in`.

#include "tools/qsfplay/HeadlessPlayer.h"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace qarn::qsfplay {

// A kind of window a program adds to the player's table (--window <name>):
// it fits the run's options with its factory and what it does at the end,
// given the file of --screenshot (empty when none). False when it cannot.
struct PlayerWindowKind {
    std::string_view name;
    std::function<bool(PlayOptions& options, const std::string& screenshot)> install;
};

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
    std::span<const PlayerWindowKind> kinds = {});

} // namespace qarn::qsfplay
