/*
 * Adapts locale date and time pictures for display by replacing whole runs of one letter.
 */
#include "Viewer/shell/view/DateTimeFormats.h"

namespace qarn::view {
namespace {

// The length of a run does not matter: "d/M/yy" with " ddd" appended becomes "d/M/yyyy ddd", and
// "h:mm" becomes "hh:mm".
std::string WidenRuns(std::string_view picture, char letter, std::string_view run)
{
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        if (picture[i] != letter) {
            out += picture[i++];
            continue;
        }
        while (i < picture.size() && picture[i] == letter) {
            ++i;
        }
        out += run;
    }
    return out;
}

} // namespace

std::string BuildDateFormat(std::string_view shortDatePicture)
{
    return WidenRuns(std::string(shortDatePicture) + " ddd", 'y', "yyyy");
}

std::string BuildTimeFormat(std::string_view timePicture)
{
    return WidenRuns(timePicture, 'h', "hh");
}

} // namespace qarn::view
