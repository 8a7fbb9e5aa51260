/*
 * Turns a start command line into a StartRequest and maps a locale id to a skin file name. The
 * arguments are first joined behind the program's path into one text, which the parser then splits
 * again at the program's extension. What follows is either a recording path, recognised by its
 * extension, or a day and channel divided by a backslash. Nothing here reports an error: text that
 * does not fit ends in defaults such as channel 0.
 */
#include "Trovix/app/StartCommandLine.h"

#include <cctype>
#include <climits>
#include <utility>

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
        // The limit is checked after every digit, so the wider type cannot overflow however long
        // the number is: "2147483648" stops at INT_MAX, and with a minus sign at INT_MIN.
        value = value * 10 + (text[at++] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool HasExtensionAfterFirst(const std::string& argument)
{
    for (const char* extension : { ".qsf", ".QSF" }) {
        // Searching from index 1 means that a bare ".qsf" with no name before it does not count.
        // The extension may stand anywhere after that, not just at the end.
        const size_t found = argument.find(extension, 1);
        if (found != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// No quotes are added. A path with blanks still survives, because the parser takes everything
// behind the program as one argument.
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
        // Skips the four characters of the extension and one more, the blank or a closing quote.
        // After a quote the blank is still there, and the loop below removes it.
        const size_t afterProgram = extension + 4 + 1;
        if (commandLine.size() > afterProgram)
            argument = commandLine.substr(afterProgram);
    }
    size_t blanks = 0;
    while (blanks < argument.size() && std::isspace(static_cast<unsigned char>(argument[blanks])))
        ++blanks;
    argument.erase(0, blanks);

    // The recording form leaves day empty, channel 0 and handStartFolder false, although
    // startFolder may already be filled.
    if (HasExtensionAfterFirst(argument)) {
        request.recordingPath = argument;
        return request;
    }
    // "YYYYMMDD\12" gives that day and channel 12, while a plain "12" sets just the channel. An
    // empty argument also ends here, with no day and channel 0.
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

std::string SkinFileForLcid(std::uint32_t lcid)
{
    static constexpr std::pair<std::uint32_t, const char*> kFiles[] = { { 1028, "S_CHN.xml" }, { 1029, "S_CZE.xml" },
        { 1030, "S_DAN.xml" }, { 1031, "S_GER.xml" }, { 1033, "S_USA.xml" }, { 1035, "S_FIN.xml" },
        { 1036, "S_FRA.xml" }, { 1040, "S_ITA.xml" }, { 1041, "S_JAP.xml" }, { 1042, "S_KOR.xml" },
        { 1043, "S_DUT.xml" }, { 1046, "S_POR.xml" }, { 1049, "S_RUS.xml" }, { 2052, "S_CHS.xml" },
        { 2058, "S_MEX.xml" }, { 3082, "S_SPN.xml" } };
    // The whole id has to match, not just its language part: 2055 (Swiss German) gets "S_USA.xml",
    // not the file of 1031.
    for (const auto& [id, file] : kFiles) {
        if (id == lcid)
            return file;
    }
    return "S_USA.xml";
}

} // namespace qarn::trovix
