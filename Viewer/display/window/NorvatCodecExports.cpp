/*
 * Gathers the codec wrapper's functions into one table, built on the first call and handed out by
 * reference to every caller.
 */
#include "Viewer/display/window/CodecTable.h"

namespace qarn::display {

const CodecTable& NorvatCodecExports()
{
    static const CodecTable table{NorvatCodecWrapper_Create, NorvatCodecWrapper_Initialize,
        NorvatCodecWrapper_BeginDecode, NorvatCodecWrapper_ClearBuffer, NorvatCodecWrapper_GetZoomInfo,
        NorvatCodecWrapper_SetZoomParams, NorvatCodecWrapper_GetUpdatedImage, NorvatCodecWrapper_Close};
    return table;
}

} // namespace qarn::display
