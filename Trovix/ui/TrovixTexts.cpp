/*
 * Looks up built-in English texts in two constant tables, one by number and one by skin key. They
 * treat a miss differently: an unknown number gives an empty string, while an unknown key comes
 * back as its own text. Callers get a copy, so nothing they do can alter the tables.
 */
#include "Trovix/ui/TrovixTexts.h"

#include <map>

namespace qarn::trovix {

// A missing id such as 5117 yields an empty string instead of an error, so a mistyped id shows up
// as a blank. Some entries depend on how they are used: 5109 is the font family for the printed
// page, and 5105 to 5108 end in spaces because the printing code appends the value directly.
std::string TrovixString(int id)
{
    // Built on the first call. The language lets one thread build it while others wait, and later
    // calls just read it, so no lock is needed.
    static const std::map<int, const char*> kStrings = {
        { 1, "Wrong file or incorrect password." },
        { 2, "Can't find the searched file for start time." },
        { 3, "Can't find the searched date file." },
        { 4, "Failure in reading file." },
        { 5000, "To Beginning" },
        { 5001, "Pause" },
        { 5002, "Playback" },
        { 5003, "Fast Forward" },
        { 5004, "To end" },
        { 5005, "Print image" },
        { 5006, "Back-up image" },
        { 5104, "[ Recording Info.  ]" },
        { 5105, "Current Date  :  " },
        { 5106, "Current Time  :  " },
        { 5107, "Camera Number :  " },
        { 5108, "Camera Position :  " },
        { 5109, "Times New Roman" },
        { 5110, "No Position" },
        { 5111, "Select a folder to save" },
        { 5112, "Please select the path to save image" },
        { 5113, "Your task has been failed. Please try again." },
        { 5114, "The recording screen is saved." },
        { 5115, "No printer installed. Please add a printer using the \"Add printer\" in \"Option\"." },
        { 5116, "Set the wrong search time." },
        { 5118, "Trovix" },
        { 5119, "Start Time" },
        { 5120, "End Time" },
        { 5121, "Comment" },
    };
    const auto found = kStrings.find(id);
    return found == kStrings.end() ? std::string() : found->second;
}

// Serves as the fallback of DlgSaveImage when it is given no text function. Keys need not equal
// their captions: "Ok" reads "Save".
std::string TrovixSkinText(const std::string& key)
{
    static const std::map<std::string, const char*> kTexts = {
        { "Close", "Close" },
        { "ChannelInformation", "Channel Information" },
        { "SearchAreaSection", "Search Area" },
        { "SearchOption", "Search Option" },
        { "Sensitiveness", "Sensitivity" },
        { "Search", "Search" },
        { "StartTime", "Start Time" },
        { "EndTime", "End Time" },
        { "SearchResult", "Search Result" },
        { "Speed", "Speed" },
        { "StopSearch", "Stop" },
        { "SearchAll", "Search All" },
        { "SearchNextMovement", "Next Motion" },
        { "Square", "Square" },
        { "Block", "Block" },
        { "Move", "Move" },
        { "Delete", "Delete" },
        { "EraseList", "Erase List" },
        { "ViewSearchProcess", "View Search Process" },
        { "GotoStart", "Go to Start" },
        { "FileBegin", "File Begin" },
        { "FileEnd", "File End" },
        { "DaylightSaving", "Daylight Saving" },
        { "Save", "Save" },
        { "Print", "Print" },
        { "Zoom", "Zoom" },
        { "QuickSearch", "Quick Search" },
        { "NoMotion", "Please draw the search area first." },
        { "Process", "Please wait for a moment." },
        { "SaveTitle", "Save" },
        { "Ok", "Save" },
        { "Cancel", "Cancel" },
        { "Browse", "Browse" },
        { "Setting", "Processing the file..." },
    };
    const auto found = kTexts.find(key);
    // Returning the key keeps a control with an unlisted caption readable.
    return found == kTexts.end() ? key : found->second;
}

// A namespace-level constant is private to its source file by default; the extern declaration in
// the included header is what lets other files link to it.
const char* const kDaylightQuestion = "If you set it on Daylight Saving Time the file might overlap.\n\n"
                                      "Will you apply Daylight Saving Time?\n\n"
                                      "If you select \"Yes\",  both of the overlapped files will palyback.\n"
                                      "And if you select \"No\",the file on Normal Time will playback.";

} // namespace qarn::trovix
