/*
 * Joins the program's arguments into one line, reads a start request from it and decides what
 * follows a failed first open.
 */
#include "Clarifex/ui/core/StartLine.h"

namespace qarn::clarifex {

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    return tail;
}

StartRequest ReadStartTail(std::string_view tail)
{
    const std::size_t first = tail.find_first_not_of(' ');
    const std::string_view trimmed = first == std::string_view::npos ? std::string_view() : tail.substr(first);
    // A leading S or s settles the request before any extension is searched for.
    if (!trimmed.empty() && (trimmed.front() == 'S' || trimmed.front() == 's'))
        return {{}, true};
    std::size_t at = trimmed.find(".qsf");
    if (at == std::string_view::npos || at == 0)
        at = trimmed.find(".QSF");
    if (at == std::string_view::npos || at == 0)
        return {};
    // The tail goes back with its leading blanks; trimming served only the tests.
    return {std::string(tail), false};
}

StartRetry AfterFailedStartOpen(int wrongPasswords, bool passwordCancelled)
{
    if (wrongPasswords >= 3)
        return StartRetry::EndProgram;
    if (passwordCancelled)
        return StartRetry::EndProgram;
    // One or two wrong passwords allow another try; zero means the open failed for another reason.
    return wrongPasswords > 0 ? StartRetry::Again : StartRetry::GiveUp;
}

} // namespace qarn::clarifex
