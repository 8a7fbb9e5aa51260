/*
 * Fetches the probe value from the current user's settings and lets the playback code judge it,
 * passing an empty string when it is missing.
 */
#include "Viewer/export/RecorderProbe.h"

#include "Platform/KeyStore.h"
#include "Viewer/playback/archive/ArchiveSettings.h"

namespace qarn::exporting {

bool IsRecorderRunningNow()
{
    const platform::KeyStore user(platform::Hive::CurrentUser);
    const auto probe = user.GetString(playback::kViewerSettingsKey, playback::kRecorderProbeName);
    return playback::IsRecorderRunning(probe.value_or(""));
}

} // namespace qarn::exporting
