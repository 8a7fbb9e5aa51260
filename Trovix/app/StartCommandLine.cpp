#include "Trovix/app/StartCommandLine.h"

#include <cctype>
#include <climits>

namespace qarn::trovix {

namespace {

// The decimal value as the C library's atoi reads it: leading blanks, a
// sign, digits up to the first other character; no digits give 0.
int DecimalValue(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + (text[at++] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool HasExtensionAfterFirst(const std::string& argument)
{
    for (const char* extension : { ".qsf", ".QSF" }) {
        const size_t found = argument.find(extension, 1);
        if (found != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

std::string JoinCommandLine(const std::string& programPath, const std::vector<std::string>& arguments)
{
    std::string line = programPath;
    for (const std::string& argument : arguments)
        line += " " + argument;
    return line;
}

StartRequest ParseStartCommandLine(const std::string& commandLine)
{
    StartRequest request;
    // The search for the extension is case-sensitive: ".exe", else ".EXE".
    size_t extension = commandLine.find(".exe");
    if (extension == std::string::npos)
        extension = commandLine.find(".EXE");

    std::string argument;
    if (extension != std::string::npos) {
        const size_t nameStart = commandLine.rfind('\\', extension);
        if (nameStart != std::string::npos)
            request.startFolder = commandLine.substr(0, nameStart);
        const size_t afterProgram = extension + 4 + 1;
        if (commandLine.size() > afterProgram)
            argument = commandLine.substr(afterProgram);
    }
    size_t blanks = 0;
    while (blanks < argument.size() && std::isspace(static_cast<unsigned char>(argument[blanks])))
        ++blanks;
    argument.erase(0, blanks);

    if (HasExtensionAfterFirst(argument)) {
        request.recordingPath = argument;
        return request;
    }
    const size_t backslash = argument.find('\\');
    if (backslash == std::string::npos) {
        request.channel = DecimalValue(argument);
    } else {
        request.day = argument.substr(0, backslash);
        request.channel = DecimalValue(argument.substr(backslash + 1));
    }
    request.handStartFolder = true;
    return request;
}

} // namespace qarn::trovix
