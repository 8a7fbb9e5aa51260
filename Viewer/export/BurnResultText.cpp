/*
 * Turns a burner result code into English text by searching a constant table. The table pairs each
 * known code with its message, and a code without an entry gets one general message. There is no
 * state to set up, so the function can be called at any time and from any thread.
 */
#include "Viewer/export/BurnResultText.h"


namespace qarn::exporting {

namespace {

// The text points to a string literal, which lives as long as the program; callers may keep the
// returned pointer and must not free it.
struct CodeText {
    burn::BurnResult code;
    const char* text;
};

// The codes have gaps: 0xC000001E, 0xC0000024 to 0xC0000028 and 0xC0000036 to 0xC000003C have no
// entry. A text can therefore not be found by using the code's low part as an index: 0xC000001F
// has the low part 31 but stands at index 30. A new entry may go anywhere as long as its code is
// not yet listed. Some texts contain line breaks, so whatever shows them must cope with several
// lines.
constexpr CodeText kTexts[] = {
        {0xC0000000u, "Success"},
        {0xC0000001u, "Failure"},
        {0xC0000002u, "Exception occured in dll"},
        {0xC0000003u, "Microsoft API is not installed"},
        {0xC0000004u, "NERO API is not installed"},
        {0xC0000005u, "GetAPIVersion failed."},
        {0xC0000006u, "API Initialisation failed"},
        {0xC0000007u, "API is already initialised"},
        {0xC0000008u, "Cannot Lock"},
        {0xC0000009u, "No Drives found"},
        {0xC000000Au, "Drive Initialization failed."},
        {0xC000000Bu, "There is no media in the device/burner"},
        {0xC000000Cu, "The media is not compatible or of unknown physical format"},
        {0xC000000Du, "The media is inserted upside down"},
        {0xC000000Eu, "The media is currently being formatted. Please wait for the format to complete before attempting to use the media"},
        {0xC000000Fu, "The drive reported that it is performing a long-running operation, such as finishing a write. \nThe drive may be unusable for a long period of time\nMEDIA IS BUSY"},
        {0xC0000010u, "The drive reported that the media is write protected"},
        {0xC0000011u, "The media's speed is incompatible with the device.\n This may be caused by using higher or lower speed media than the range of speeds supported by the device"},
        {0xC0000012u, "There are no items to burn."},
        {0xC0000013u, "Drive is not ready."},
        {0xC0000014u, "No Drive."},
        {0xC0000015u, "There is currently a write operation in progress"},
        {0xC0000016u, "The provided stream to write is not supported"},
        {0xC0000017u, "The provided stream to write is too large for the currently inserted media"},
        {0xC0000018u, "The inserted Disc is not blank"},
        {0xC0000019u, "The current media type is unsupported"},
        {0xC000001Au, "This device does not support the operations required by this disc format"},
        {0xC000001Bu, "The media is invalid"},
        {0xC000001Cu, "The drive is not initialized"},
        {0xC000001Du, "There are no APIs installed in this machine."},
        {0xC000001Fu, "The drive reported that the media is not erasable"},
        {0xC0000020u, "The drive failed the erase command"},
        {0xC0000021u, "Erasing is not supported in inserted Disc"},
        {0xC0000022u, "This device does not support the operations required by this disc format."},
        {0xC0000023u, "The drive is in use."},
        {0xC0000029u, "No output file system specified"},
        {0xC000002Au, "Specified path does not identify a file"},
        {0xC000002Bu, "Specified path does not identify a directory"},
        {0xC000002Cu, "Path is badly formed or contains invalid characters."},
        {0xC000002Du, "name already exists"},
        {0xC000002Eu, "The file not found in FileSystemImage hierarchy."},
        {0xC000002Fu, "The directory not found in FileSystemImage hierarchy."},
        {0xC0000030u, "Cannot read data from stream supplied for file"},
        {0xC0000031u, "Error was encountered when trying to create data stream for file"},
        {0xC0000032u, "This file system image has too many directories for the file system."},
        {0xC0000033u, "Optical media is empty"},
        {0xC0000034u, "Error reading the inserted Disc."},
        {0xC0000035u, "The given data is too small to burn in the Disc."},
        {0xC000003Du, "IMAPI does not allow multi-session with the current media type"},
        {0xC000003Eu, "IMAPI does not support the multisession type requested"},
        {0xC000003Fu, "IMAPI supports none of the multisession type(s) provided on the current media"},
        {0xC0000040u, "Unknown CD format."},
        {0xC0000041u, "Invalid drive."},
        {0xC0000042u, "Burn process failed."},
        {0xC0000043u, "Burn function not allowed."},
        {0xC0000044u, "Burn drive not allowed."},
        {0xC0000045u, "No burn process existing to Abort."},
        {0xC0000046u, "The burn Process aborted successfully."},
        {0xC0000047u, "The performed operation is not supported."},
};

} // namespace

// The result is never null. Success is 0xC0000000 and not 0, so a plain 0 gets the general message
// as well.
const char* BurnResultText(burn::BurnResult result)
{
    // The first entry with an equal code wins, and since no code is listed twice the order has no
    // effect on the answer. 0xC0000012 gives "There are no items to burn.", while 0xC000001E runs
    // through the whole table and falls out of the loop.
    for (const CodeText& entry : kTexts) {
        if (entry.code == result)
            return entry.text;
    }
    return "Unknown Error has occured";
}

} // namespace qarn::exporting
