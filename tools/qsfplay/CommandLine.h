#pragma once

// qsfplay's command line: reads the arguments, plays, and gives the exit
// code. Passwords asked for by protected recordings come from `in`.

#include <iosfwd>

namespace qarn::qsfplay {

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace qarn::qsfplay
