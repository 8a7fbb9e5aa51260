#pragma once
// What Clarifex is started with: the tail of its command line (the
// arguments joined by one blank) names a recording, or asks for browse mode.

#include <string>
#include <string_view>

namespace qarn::clarifex {

struct StartRequest {
    std::string path; // as given: leading blanks and quotes stay
    bool browse = false;
    bool operator==(const StartRequest&) const = default;
};

// The tail of the command line behind the program's name.
std::string JoinArguments(int argc, const char* const* argv);

// A tail whose first non-blank character is "S" or "s" asks for browse mode
// (no recording). Otherwise the tail names a recording when ".qsf" (or, failing
// that, ".QSF") stands in it past its first non-blank character.
StartRequest ReadStartTail(std::string_view tail);

// What the start-up opening does after an open that failed.
enum class StartRetry { Again, EndProgram, GiveUp };

// `wrongPasswords`: the wrong passwords typed since the program started.
StartRetry AfterFailedStartOpen(int wrongPasswords, bool passwordCancelled);

} // namespace qarn::clarifex
