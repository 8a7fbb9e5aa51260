/*
 * Fills the view's catalogue channel by channel, then adds the sensor log; Rebuild comes last
 * because it lays out columns from the loaded segments.
 */
#include "Viewer/playback/windows/TimeLineDayLoad.h"

namespace qarn::playback {

void LoadDayIntoTimeLine(TimeLineView& view, const LoadedFiles& files, int cdOnly, ArchiveUi& ui)
{
    TimeLineCatalogue& catalogue = view.Catalogue();
    view.ResetRows();
    ui.ShowProgress();
    const int channels = view.ChannelCount();
    for (int channel = 0; channel < channels; ++channel) {
        catalogue.SetIndexPath(files.indexPaths[channel]);
        catalogue.LoadIndexFile(&files.channelFiles[channel], 0, files.indexPaths[channel], channel, cdOnly);
        // Four channels report 25, 50, 75 and 100.
        ui.SetProgress((channel + 1) * 100 / channels);
    }
    ui.HideProgress();
    catalogue.LoadSensorLog(files.logPath);
    view.Rebuild();
}

} // namespace qarn::playback
